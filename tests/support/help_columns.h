#pragma once
// Checks a command line's help as a terminal shows it: the descriptions of all
// options and arguments start in one column, counted in display columns (a
// Chinese character takes two), and no line runs past 80 columns.
#include <QRegularExpression>
#include <QStringList>
#include <set>

#include "host/help_text.h"

namespace pw::test {

struct HelpColumns {
  std::set<int> descriptionColumns;  // where the descriptions start; one when lined up
  int widest = 0;                    // the longest line, in columns
  int rows = 0;                      // option and argument lines
};

inline HelpColumns MeasureHelp(const QString& help) {
  HelpColumns m;
  bool inTable = false;
  // A row: two blanks, names without double blanks, two or more blanks, the description.
  static const QRegularExpression row(QStringLiteral("^  (\\S(?:\\S| (?! ))*)  +(\\S.*)$"));
  for (const QString& line : help.split(QLatin1Char('\n'))) {
    m.widest = std::max(m.widest, host::DisplayWidth(line));
    if (line.endsWith(QLatin1Char(':')) && !line.startsWith(QLatin1Char(' '))) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    const QRegularExpressionMatch match = row.match(line);
    if (match.hasMatch()) {
      ++m.rows;
      m.descriptionColumns.insert(host::DisplayWidth(line.left(match.capturedStart(2))));
    } else if (line.startsWith(QStringLiteral("   "))) {
      m.descriptionColumns.insert(int(line.indexOf(QRegularExpression(QStringLiteral("\\S")))));
    }
  }
  return m;
}

}  // namespace pw::test
