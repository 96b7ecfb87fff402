// pocwriter-cli's help as a terminal shows it: Chinese headings, and the
// descriptions in one column although value names are Chinese.
#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "support/help_columns.h"

namespace pw::cli {
namespace {

TEST(CliHelp, EverySubcommandsColumnsLineUpByDisplayWidth) {
  for (const char* command : {"ports", "read", "write", "batch", "history", "restore", "verify"}) {
    const auto parsed = ParseCommandLine({QString::fromLatin1(command), QStringLiteral("--help")});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed)) << command;
    const QString help = std::get<CommandLine>(parsed).helpText;
    EXPECT_TRUE(help.startsWith(QStringLiteral("用法: pocwriter-cli %1 [选项]").arg(QLatin1String(command))))
        << help.toStdString();
    for (const char* english : {"Usage", "Options:", "Arguments:", "Displays"})
      EXPECT_FALSE(help.contains(QLatin1String(english))) << command << " " << english;
    const test::HelpColumns m = test::MeasureHelp(help);
    EXPECT_GT(m.rows, 1) << command;
    EXPECT_EQ(m.descriptionColumns.size(), 1u) << help.toStdString();
    EXPECT_LE(m.widest, 80) << help.toStdString();
  }
}

}  // namespace
}  // namespace pw::cli
