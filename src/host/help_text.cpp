/*
 * Builds a two-column help text measured in terminal columns instead of characters. HelpingParser
 * hands each option and argument both to its CommandHelp and to the Qt base parser, so help and
 * parsing are fed from the same calls. CommandHelp only stores rows; text() then measures the
 * names, fixes one indent for both sections and wraps the descriptions beside it. Widths go
 * through CharWidth throughout, which keeps wrapping and padding consistent.
 */
#include "host/help_text.h"

#include <unicode/uchar.h>

#include <QStringList>
#include <algorithm>

namespace pw::host {
namespace {

int CharWidth(char32_t c) {
  const int category = u_charType(UChar32(c));
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR) return 0;
  const int eaw = u_getIntPropertyValue(UChar32(c), UCHAR_EAST_ASIAN_WIDTH);
  // Characters of ambiguous East Asian width count as one column.
  return eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH ? 2 : 1;
}

// Lines of at most `width` columns. A line breaks at a blank, or beside a wide
// character (Chinese has no blanks between words); a Latin word longer than a
// line is cut.
QStringList Wrap(const QString& text, int width) {
  QStringList lines;
  // An empty text still splits into one empty paragraph and so gives one empty line; text() needs
  // that to print the names of a row without a description.
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    int used = 0;
    int breakAt = -1;  // index in line after which it may break
    for (const char32_t c : paragraph.toUcs4()) {
      const QString ch = QString::fromUcs4(&c, 1);
      const int w = CharWidth(c);
      // The check for an empty line keeps a character wider than `width` from pushing out an empty
      // line before it.
      if (used + w > width && !line.isEmpty()) {
        if (c == U' ') {  // the blank itself ends the line
          lines << line;
          line.clear();
          used = 0;
          breakAt = -1;
          continue;
        }
        // A wide character may itself start a line, so the whole line stays; otherwise the cut
        // goes back to the last break. With width 10, "hello world" overflows at "d" with breakAt
        // 6: "hello" is output and "worl" carried over.
        const int cut = w == 2 || breakAt < 0 ? line.size() : breakAt;
        QString rest = line.mid(cut);
        lines << line.left(cut).trimmed();
        line = rest.trimmed();
        used = DisplayWidth(line);
        // The old index pointed into the line just cut, and the carried part holds no break of its
        // own.
        breakAt = -1;
      }
      line += ch;
      used += w;
      // breakAt counts QString units while `used` counts columns; the two differ as soon as a wide
      // character appears.
      if (c == U' ' || w == 2) breakAt = line.size();
    }
    lines << line;
  }
  return lines;
}

QString Names(const QCommandLineOption& option) {
  QStringList names;
  for (const QString& n : option.names())
    names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
  QString text = names.join(QStringLiteral(", "));
  if (!option.valueName().isEmpty()) text += QStringLiteral(" <%1>").arg(option.valueName());
  return text;
}

}  // namespace

int DisplayWidth(QStringView text) {
  int width = 0;
  // toUcs4 joins surrogate pairs, so a character outside the basic plane is measured once.
  for (const char32_t c : text.toUcs4()) width += CharWidth(c);
  return width;
}

void CommandHelp::addOption(const QCommandLineOption& option) {
  if (option.flags() & QCommandLineOption::HiddenFromHelp) return;
  options_.append({Names(option), option.description()});
}

void CommandHelp::addArgument(const QString& name, const QString& description) {
  arguments_.append({name, description});
}

QString CommandHelp::text(const QString& usage, int width) const {
  // A names column wider than this puts the description on the next line.
  constexpr int kWidestNames = 34;
  int names = 0;
  for (const QList<Row>* rows : {&options_, &arguments_})
    for (const Row& r : *rows) {
      const int w = DisplayWidth(r.names);
      // Names of 12, 20 and 40 columns give a names column of 20 and an indent of 24; the 40 is
      // left out and does not widen the other rows.
      if (w <= kWidestNames) names = std::max(names, w);
    }
  const int indent = 2 + names + 2;
  const QString blank(indent, QLatin1Char(' '));

  QString out = usage + QLatin1Char('\n');
  if (!description_.isEmpty()) out += description_ + QLatin1Char('\n');
  const auto section = [&](const QString& heading, const QList<Row>& rows) {
    if (rows.isEmpty()) return;
    out += QLatin1Char('\n') + heading + QLatin1Char('\n');
    for (const Row& r : rows) {
      const int w = DisplayWidth(r.names);
      QString first = QStringLiteral("  ") + r.names;
      // Descriptions keep at least 20 columns, even if a narrow `width` is then exceeded.
      const QStringList lines = Wrap(r.description, std::max(20, width - indent));
      // True only for names over kWidestNames, since the others were counted into the maximum.
      if (w > names) {
        out += first + QLatin1Char('\n');
        first = blank;
      } else {
        first += QString(indent - 2 - w, QLatin1Char(' '));
      }
      for (int i = 0; i < lines.size(); ++i) out += (i == 0 ? first : blank) + lines[i] + QLatin1Char('\n');
    }
  };
  section(QStringLiteral("选项:"), options_);
  section(QStringLiteral("参数:"), arguments_);
  return out;
}

bool HelpingParser::addOption(const QCommandLineOption& option) {
  // The base method is not virtual, so a call through a QCommandLineParser reference would leave
  // the option out of the help.
  help_.addOption(option);
  return QCommandLineParser::addOption(option);
}

bool HelpingParser::addOptions(const QList<QCommandLineOption>& options) {
  bool ok = true;
  // addOption stands before `ok` so that the remaining options are still added after one fails.
  for (const QCommandLineOption& o : options) ok = addOption(o) && ok;
  return ok;
}

void HelpingParser::addPositionalArgument(const QString& name, const QString& description,
                                          const QString& syntax) {
  help_.addArgument(name, description);
  syntax_ += QLatin1Char(' ') + (syntax.isEmpty() ? name : syntax);
  QCommandLineParser::addPositionalArgument(name, description, syntax);
}

void HelpingParser::setApplicationDescription(const QString& description) {
  help_.setDescription(description);
  QCommandLineParser::setApplicationDescription(description);
}

}  // namespace pw::host
