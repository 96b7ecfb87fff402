// Each subcommand declares its options and takes their values apart: what it
// reads must be what it declared, and what its help lists must be taken.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QtGlobal>

#include "cli/command_line.h"
#include "cli/commands/subcommand.h"

namespace pw::cli {
namespace {

// Qt only warns, and answers empty, when a parser is asked for an option
// nobody declared: caught here so that it fails the test.
QStringList* warnings = nullptr;
void Keep(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (warnings && type != QtDebugMsg && type != QtInfoMsg) warnings->append(text);
}

struct Warnings {
  QStringList texts;
  QtMessageHandler previous;
  Warnings() : previous(qInstallMessageHandler(Keep)) { warnings = &texts; }
  ~Warnings() {
    warnings = nullptr;
    qInstallMessageHandler(previous);
  }
};

// The options a subcommand's help lists, each with a value when it takes one.
QList<QStringList> ListedOptions(const QString& command) {
  const auto parsed = ParseCommandLine({command, QStringLiteral("--help")});
  const QString help = std::get<CommandLine>(parsed).helpText;
  static const QRegularExpression row(QStringLiteral("^  (?:-\\w, )?--([\\w-]+)( <[^>]+>)?"),
                                      QRegularExpression::MultilineOption);
  QList<QStringList> options;
  for (auto it = row.globalMatch(help); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(1) == QLatin1String("help")) continue;
    QStringList args{QStringLiteral("--") + m.captured(1)};
    if (m.capturedLength(2) > 0) args << QStringLiteral("v");
    options << args;
  }
  return options;
}

// A command line each subcommand takes as it stands.
QStringList Complete(const QString& command) {
  const QMap<QString, QStringList> lines{
      {QStringLiteral("read"), {"main", "--port", "p"}},
      {QStringLiteral("write"), {"main", "--port", "p"}},
      {QStringLiteral("batch"), {"plan.csv", "--ports", "a"}},
      {QStringLiteral("restore"), {"1", "--port", "p"}},
      {QStringLiteral("verify"), {"--profile", "f", "--port", "p"}},
      {QStringLiteral("release"), {"--account", "1001"}},
      {QStringLiteral("record"), {"setup"}},
  };
  return QStringList{command} + lines.value(command);
}

TEST(Subcommands, EachReadsOnlyWhatItDeclaredAndTakesEveryOptionItsHelpLists) {
  for (const Subcommand* command : Subcommands()) {
    SCOPED_TRACE(command->name.toStdString());
    ASSERT_NE(command->run, nullptr);
    {
      Warnings w;
      const auto parsed = ParseCommandLine(Complete(command->name));
      ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
          << std::get<UsageError>(parsed).message.toStdString();
      EXPECT_EQ(std::get<CommandLine>(parsed).command, command);
      EXPECT_TRUE(w.texts.isEmpty()) << w.texts.join('\n').toStdString();
    }
    const QList<QStringList> listed = ListedOptions(command->name);
    EXPECT_FALSE(listed.isEmpty());
    for (const QStringList& option : listed) {
      SCOPED_TRACE(option.join(' ').toStdString());
      Warnings w;
      const auto parsed = ParseCommandLine(Complete(command->name) + option);
      // It may be refused with the rest (a page's field, --all beside a page),
      // never as an option unknown or missing its value.
      if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        EXPECT_FALSE(usage->message.contains(QStringLiteral("未知的选项"))) << usage->message.toStdString();
        EXPECT_FALSE(usage->message.contains(QStringLiteral("命令行有误"))) << usage->message.toStdString();
      }
      EXPECT_TRUE(w.texts.isEmpty()) << w.texts.join('\n').toStdString();
    }
  }
}

}  // namespace
}  // namespace pw::cli
