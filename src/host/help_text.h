#pragma once
// A command line's help in Chinese. Qt's own help speaks English in its
// headings and its help option, and lines up its columns by characters, so a
// Chinese value name or description pushes them out of line: a Chinese
// character takes two columns on a terminal.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringView>

namespace pw::host {

// Columns the text takes on a terminal: East Asian wide and fullwidth
// characters two, combining marks none, the rest one.
int DisplayWidth(QStringView text);

// Options and arguments in two columns lined up by display width, the
// descriptions wrapped at `width` columns.
class CommandHelp {
 public:
  void setDescription(const QString& description) { description_ = description; }
  void addOption(const QCommandLineOption& option);
  void addArgument(const QString& name, const QString& description);

  // `usage` is the first line, e.g. "用法: pocwriter-radio-sim [选项]".
  QString text(const QString& usage, int width = 80) const;

 private:
  struct Row {
    QString names;
    QString description;
  };
  QString description_;
  QList<Row> options_, arguments_;
};

// A QCommandLineParser that keeps the same options and arguments for a help
// written by CommandHelp. Add them through this type, not its base.
class HelpingParser : public QCommandLineParser {
 public:
  bool addOption(const QCommandLineOption& option);
  bool addOptions(const QList<QCommandLineOption>& options);
  void addPositionalArgument(const QString& name, const QString& description,
                             const QString& syntax = QString());
  void setApplicationDescription(const QString& description);

  QString chineseHelp(const QString& usage) const { return help_.text(usage); }
  // The arguments as the usage line names them, each after a blank.
  const QString& argumentsSyntax() const { return syntax_; }

 private:
  CommandHelp help_;
  QString syntax_;
};

}  // namespace pw::host
