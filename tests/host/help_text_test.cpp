// Help in Chinese with its columns lined up as a terminal shows them.
#include "host/help_text.h"

#include <gtest/gtest.h>

#include "support/help_columns.h"

namespace pw::host {
namespace {

// Checks the terminal width of text, then the help laid out by that width. DisplayWidth counts
// columns rather than characters, and CommandHelp needs this to line up descriptions behind
// Chinese names. HelpingParser offers such help for the same options it parses. The layout tests
// measure the finished text with MeasureHelp instead of comparing it whole.
TEST(DisplayWidth, ChineseTakesTwoColumns) {
  const struct {
    const char* text;
    int columns;
  } cases[] = {
      {"", 0},          {"--port <端口>", 13}, {"APN名称:", 8}, {"中文", 4},
      {"（）", 4},      {"ｘ", 2},               {"e\u0301", 1}, {"a\u200cb", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayWidth(QString::fromUtf8(c.text)), c.columns) << c.text;
}

TEST(CommandHelp, LinesUpChineseNamesAndWrapsByColumns) {
  CommandHelp help;
  help.setDescription(QStringLiteral("在伪终端上模拟对讲机。"));
  help.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示这份帮助。")});
  help.addOption({QStringLiteral("load"), QStringLiteral("载入映像。"), QStringLiteral("文件")});
  help.addOption({QStringLiteral("delay"), QStringLiteral("每个回答推迟这么多毫秒。"), QStringLiteral("MS")});
  // Sixty wide characters take 120 columns and hold no space, so the text has to be broken inside
  // the run to stay within 80.
  help.addOption({QStringLiteral("log"),
                  QString(60, QChar(0x4E2D)) + QStringLiteral(" and a few English words at the end")});
  QCommandLineOption hidden(QStringLiteral("secret"), QStringLiteral("不显示"));
  hidden.setFlags(QCommandLineOption::HiddenFromHelp);
  help.addOption(hidden);
  help.addArgument(QStringLiteral("计划.csv"), QStringLiteral("每行一台对讲机"));
  const QString text = help.text(QStringLiteral("用法: tool [选项] 计划.csv"));

  EXPECT_TRUE(text.startsWith(QStringLiteral("用法: tool [选项] 计划.csv\n在伪终端上模拟对讲机。\n\n选项:\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\n参数:\n  计划.csv")));
  EXPECT_FALSE(text.contains(QStringLiteral("--secret")));
  const test::HelpColumns m = test::MeasureHelp(text);
  // Four visible options and one argument; the hidden option gets no row.
  EXPECT_EQ(m.rows, 5);
  // The widest name, "--load <文件>", takes 13 columns. With an indent of 2 and a gap of 2 the
  // descriptions start at 17.
  EXPECT_EQ(m.descriptionColumns, std::set<int>{2 + DisplayWidth(QStringLiteral("--load <文件>")) + 2});
  EXPECT_LE(m.widest, 80);
  // Wrapped, nothing lost: 60 wide characters and the English words.
  QString joined = text;
  // Line breaks and padding go, so that the wrapped description can be found as one run. The
  // spaces between the English words go with them.
  joined.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
  EXPECT_TRUE(joined.contains(QString(60, QChar(0x4E2D)) + QStringLiteral("andafewEnglishwordsattheend")));
  EXPECT_FALSE(text.contains(QStringLiteral("Eng\n"))) << "a Latin word is not cut";
}

TEST(CommandHelp, NamesTooWideForTheColumnGoOnALineOfTheirOwn) {
  CommandHelp help;
  help.addOption({QStringLiteral("port"), QStringLiteral("串口"), QStringLiteral("端口")});
  help.addOption({QStringLiteral("a-very-long-option-name-that-fills-a-column"), QStringLiteral("说明"),
                  QStringLiteral("值")});
  const QString text = help.text(QStringLiteral("用法: tool"));
  EXPECT_TRUE(text.contains(QStringLiteral("  --a-very-long-option-name-that-fills-a-column <值>\n")));
  // The column is set by "--port <端口>" with its 13 columns, again giving 17. The overlong name
  // does not push it out; its description starts at 17 on the next line.
  EXPECT_EQ(test::MeasureHelp(text).descriptionColumns, std::set<int>{2 + 13 + 2});
}

TEST(HelpingParser, ParsesWhatItsHelpShows) {
  HelpingParser p;
  p.addOptions({{QStringLiteral("port"), QStringLiteral("串口"), QStringLiteral("端口")}});
  p.addPositionalArgument(QStringLiteral("页面"), QStringLiteral("main 或 apn"));
  // The first element is the program's name, which the parser skips.
  ASSERT_TRUE(p.parse({QStringLiteral("tool"), QStringLiteral("--port"), QStringLiteral("COM3"), QStringLiteral("main")}));
  EXPECT_EQ(p.value(QStringLiteral("port")), QStringLiteral("COM3"));
  EXPECT_EQ(p.argumentsSyntax(), QStringLiteral(" 页面"));
  EXPECT_TRUE(p.chineseHelp(QStringLiteral("用法")).contains(QStringLiteral("  --port <端口>  串口\n")));
}

}  // namespace
}  // namespace pw::host
