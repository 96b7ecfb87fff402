// Order sheets as dealers get them: CSV in the encodings Excel saves, the
// operator's columns, Excel's workbooks, and the damage Excel does.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "link/cp936.h"
#include "programming/files/plan.h"
#include "programming/files/sheet.h"
#include "record/export.h"

namespace pw::programming {
namespace {

// Hands order sheets to the readers as raw bytes or text and checks either the rows that come out
// or the wording of the refusal. Plans and sheets come back as a variant: the rows when the input
// is taken, a QString message when it is not, and Rows and Refusal turn the wrong one into a test
// failure. Tests of whole files write into a temporary directory and go through LoadPlan; the rest
// call ParsePlan, DecodeText or ReadSheet directly. What a workbook test expects depends on
// WorkbooksSupported, so some are skipped in a given build.
class SheetFiles : public ::testing::Test {
 protected:
  // Writes the bytes untouched, with no text mode, so the encoding and line ends under test reach
  // the reader as given. The file is flushed and closed when f goes out of scope, before the
  // caller opens the path. A name used again in one test replaces the earlier file.
  QString file(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // A refusal is reported with its message and gives an empty list instead of throwing, so callers
  // must assert the size before they index a row.
  static QList<PlanRow> Rows(const std::variant<QList<PlanRow>, QString>& plan) {
    if (auto* message = std::get_if<QString>(&plan)) {
      ADD_FAILURE() << message->toStdString();
      return {};
    }
    return std::get<QList<PlanRow>>(plan);
  }
  // The reverse of Rows: a plan that was taken is a failure and gives an empty string, in which no
  // expected phrase is found either.
  static QString Refusal(const std::variant<QList<PlanRow>, QString>& plan) {
    if (!std::holds_alternative<QString>(plan)) {
      ADD_FAILURE() << "taken";
      return {};
    }
    return std::get<QString>(plan);
  }
  // A missing page or field reads as an empty string, so a lost message shows up as a failed
  // comparison.
  static QString Boot1(const PlanRow& row) { return row.values.pages.value(page_name::kBoot).value("message1"); }

  QTemporaryDir dir_;
};

// The byte order mark is written only when asked for. The encoder's result is turned into a
// QByteArray on return, while the encoder and the text still live.
QByteArray Utf16(QStringConverter::Encoding e, const QString& text, bool bom) {
  QStringEncoder encoder(e, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
  return encoder(text);
}

// The boot message of row 1 is read the same whatever encoding Excel chose.
TEST_F(SheetFiles, EachEncodingExcelSavesIsReadAsItsText) {
  const QString text = QStringLiteral("account,boot1\r\n1001,欢迎使用对讲机\r\n");
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // One text in six forms. Those without a mark must be recognised from the bytes alone; the seven
  // Chinese characters make 21 bytes of UTF-8, which is enough evidence.
  const Case cases[] = {
      {"GBK (CSV 逗号分隔, Chinese Windows)", *cp936::encode(text)},
      {"UTF-8 with BOM (CSV UTF-8)", "\xEF\xBB\xBF" + text.toUtf8()},
      {"UTF-8 without BOM, long enough to tell", text.toUtf8()},
      {"UTF-16LE with BOM (Unicode 文本)", Utf16(QStringConverter::Utf16LE, text, true)},
      {"UTF-16BE with BOM", Utf16(QStringConverter::Utf16BE, text, true)},
      {"UTF-16LE without BOM", Utf16(QStringConverter::Utf16LE, text, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QList<PlanRow> rows = Rows(LoadPlan(file("plan.csv", c.bytes)));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(Boot1(rows[0]), QStringLiteral("欢迎使用对讲机"));
  }
}

// Excel's GBK "路" is C2 B7, which is also the UTF-8 "·": too little to tell,
// so nothing is taken until the dealer says which.
TEST_F(SheetFiles, ATextThatReadsBothWaysIsRefusedNamingBothUntilTheDealerChooses) {
  const QByteArray bytes = "account,boot1\r\n1001,\xC2\xB7\r\n";
  const QString path = file("plan.csv", bytes);
  const QString refusal = Refusal(LoadPlan(path));
  for (const QString& m : {QStringLiteral("“·”"), QStringLiteral("“路”"), QStringLiteral("CSV UTF-8"),
                           QStringLiteral("--encoding"), QStringLiteral("文件第2行B列（boot1）")})
    EXPECT_TRUE(refusal.contains(m)) << refusal.toStdString() << " lacks " << m.toStdString();

  // In the window the advice is the caller's own text, carried in the reading options, and the
  // refusal must repeat it.
  PlanReading window;
  window.reader = PlanReader::Window;
  window.sheet.howToChooseEncoding = QStringLiteral("在“编码”中选择");
  EXPECT_TRUE(Refusal(LoadPlan(path, window)).contains(QStringLiteral("在“编码”中选择")));

  struct Choice {
    TextEncoding encoding;
    QString boot1;
  };
  // An explicit encoding settles the matter: the same file is now taken, and C2 B7 becomes one
  // character or the other as chosen.
  for (const Choice& c : {Choice{TextEncoding::Gbk, QStringLiteral("路")}, Choice{TextEncoding::Utf8, QStringLiteral("·")}}) {
    PlanReading chosen;
    chosen.sheet.encoding = c.encoding;
    const QList<PlanRow> rows = Rows(LoadPlan(path, chosen));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(Boot1(rows[0]), c.boot1);
  }
  EXPECT_EQ(TextEncodingNamed("GBK"), TextEncoding::Gbk);
  EXPECT_EQ(TextEncodingNamed("utf-8"), TextEncoding::Utf8);
  // An unknown name gives no value instead of some default, so a caller can tell it from a real
  // choice.
  EXPECT_FALSE(TextEncodingNamed("latin1"));
}

TEST(DecodeText, ADetectorVerdictStandsOnlyWhenItIsClear) {
  struct Case {
    const char* what;
    QByteArray bytes;
    bool unsure;
    QString text;
  };
  // DecodeText does not refuse. It gives the UTF-8 text and adds gbkReading when GBK remains
  // possible: E4 B8 AD E6 96 87 is two characters of three bytes, but also three pairs. Bytes
  // valid only as GBK leave gbkReading empty, because the text itself is already that reading.
  const Case cases[] = {
      {"plain ASCII", "account\n1001\n", false, "account\n1001\n"},
      {"valid only as GBK", *cp936::encode("账号\n张三\n"), false, "账号\n张三\n"},
      {"GBK 路 alone", "a,\xC2\xB7\n", true, "a,·\n"},
      {"two UTF-8 characters that are also GBK", "\xE4\xB8\xAD\xE6\x96\x87\n", true, "中文\n"},
      {"a UTF-8 sentence", QStringLiteral("开机信息：欢迎使用本公司的对讲机\n").toUtf8(), false,
       "开机信息：欢迎使用本公司的对讲机\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DecodedText d = DecodeText(c.bytes);
    EXPECT_EQ(d.gbkReading.has_value(), c.unsure);
    EXPECT_EQ(d.text, c.text);
  }
}

// The operator's sheet: the window's captions, its own columns, and what
// Excel leaves at the right.
TEST_F(SheetFiles, TheOperatorsSheetIsTakenWithItsOwnColumnsKeptForTheList) {
  // The header has a trailing space after 账号, full-width letters in ＡＰＮ名称 and two unnamed columns
  // at the end. Those two are dropped because no row has a cell in them; an unnamed column with
  // content is refused, as a later test shows.
  const QString sheet = QStringLiteral(
      "序号,账号 ,密码,使用人,ＡＰＮ名称,备注,,\r\n"
      "1,139123456789,p1,张三,cmnet,,,\r\n"
      "2,139123456790,p2,李四,,备用机,,\r\n");
  const QList<PlanRow> rows = Rows(LoadPlan(file("order.csv", *cp936::encode(sheet))));
  ASSERT_EQ(rows.size(), 2);
  // The whole page is compared, so an operator's column that leaked into the radio's fields would
  // fail here.
  EXPECT_EQ(rows[0].values.pages.value(page_name::kMain), (FieldMap{{"account", "139123456789"}, {"password", "p1"}}));
  EXPECT_EQ(rows[0].values.pages.value(page_name::kApn), (FieldMap{{"name", "cmnet"}}));
  // An empty cell is no value: the second row gets no APN page at all, not one with an empty name.
  EXPECT_FALSE(rows[1].values.has(page_name::kApn));
  using Cells = QList<QPair<QString, QString>>;
  // The operator's columns keep their order in the sheet, and an empty cell under a named column
  // is kept as an empty string.
  EXPECT_EQ(rows[0].sheetColumns, (Cells{{"序号", "1"}, {"使用人", "张三"}, {"备注", ""}}));
  EXPECT_EQ(rows[1].sheetColumns, (Cells{{"序号", "2"}, {"使用人", "李四"}, {"备注", "备用机"}}));
  EXPECT_EQ(PlanColumn(rows[0], QStringLiteral("账号")), QStringLiteral("账号"));
}

TEST(PlanColumns, NamesAreFoldedAndTheIpMayComeAsTheWindowsFourNumbers) {
  struct Case {
    const char* what;
    QString csv;
    Page page;
    FieldMap values;
  };
  const Case cases[] = {
      {"options, any case", "Account,APN-Name\n1001,cmnet\n", page_name::kApn, {{"name", "cmnet"}}},
      {"full-width caption", "账号,ＧＰＳ服务器端口\n1001,8080\n", page_name::kGps, {{"port", "8080"}}},
      {"full-width brackets in a caption", "账号,终端手机号（设备ID）\n1001,13800000000\n", page_name::kGps,
       {{"deviceId", "13800000000"}}},
      {"the IP in one column", "账号,IP地址\n1001,10.1.2.3\n", page_name::kMain, {{"account", "1001"}, {"ip", "10.1.2.3"}}},
      {"the IP as the window's four numbers", "账号,IP地址1,IP地址2,IP地址3,IP地址4\n1001,10,1,2,3\n", page_name::kMain,
       {{"account", "1001"}, {"ip", "10.1.2.3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto plan = ParsePlan(c.csv);
    // The message is fetched only when the assertion fails. Evaluated on a plan that was taken,
    // std::get<QString> would throw.
    ASSERT_TRUE(std::holds_alternative<QList<PlanRow>>(plan)) << std::get<QString>(plan).toStdString();
    EXPECT_EQ(std::get<QList<PlanRow>>(plan).first().values.pages.value(c.page), c.values);
  }
}

TEST(PlanColumns, AMisspeltOrDoubledFieldIsRefusedInTheReadersWords) {
  struct Case {
    const char* what;
    QString csv;
    PlanReader reader;
    QStringList mentions;
    QStringList absent;
  };
  const auto cli = PlanReader::CommandLine;
  const auto window = PlanReader::Window;
  // In the fourth case only column 2 is named, since column 3 has no cells. An empty IP number is
  // reported by data row, so the first row under the header is 第1行. The last case wants the escape
  // character spelled out as text, never passed raw to a terminal.
  const Case cases[] = {
      {"an option misspelt", "acount\n1\n", cli, {"“acount”", "是不是“account”", "账号（account）", "APN名称（apn-name）"}, {}},
      {"a caption misspelt, in the window", "账号,APN名字\n1,cmnet\n", window, {"是不是“APN名称”", "可用的列名：", "经销商密码"},
       {"apn-name"}},
      {"a caption written twice", "账号,account\n1,2\n", cli, {"同一个字段（账号）"}, {}},
      {"a column with cells but no name", "账号,,\n1,x,\n", cli, {"第2列"}, {}},
      {"three of the IP's four numbers", "IP地址1,IP地址2,IP地址3\n1,2,3\n", cli, {"IP地址1～IP地址4"}, {}},
      {"an IP number left empty", "IP地址1,IP地址2,IP地址3,IP地址4\n10,1,,3\n", cli, {"第1行", "四个数"}, {}},
      {"a header with an escape sequence", "acc\x1b[31mount\n1\n", cli, {"\\x1b[31m"}, {"\x1b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto plan = ParsePlan(c.csv, c.reader);
    ASSERT_TRUE(std::holds_alternative<QString>(plan));
    const QString message = std::get<QString>(plan);
    for (const QString& m : c.mentions) EXPECT_TRUE(message.contains(m)) << message.toStdString() << " lacks " << m.toStdString();
    for (const QString& m : c.absent) EXPECT_FALSE(message.contains(m)) << message.toStdString();
  }
}

// Excel shows a 12-digit number as 1.39123E+11 and saves the CSV so.
TEST(PlanColumns, ScientificNotationWhereDigitsBelongIsExplained) {
  auto plan = ParsePlan("序号,账号,开机信息1\n1,1.39123E+11,1E+5\n2,1.39123E+11,\n");
  ASSERT_TRUE(std::holds_alternative<QString>(plan));
  const QString message = std::get<QString>(plan);
  EXPECT_TRUE(message.contains(QStringLiteral("第1行（文件第2行，列 账号）的“1.39123E+11”（这一列还有1个）")))
      << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("Excel 把长数字改成了科学计数法：把这一列设为文本后重新保存")));
  EXPECT_FALSE(message.contains(QStringLiteral("1E+5"))) << "a boot message is free text";
}

// The workbook made by a spreadsheet library: accounts as numbers, as a
// sheet typed in without care would hold them.
TEST_F(SheetFiles, AWorkbookIsReadCellByCellAsExcelShowsIt) {
  // The test writes its own workbook before reading it, so it needs both halves of the support.
  if (!WorkbooksSupported() || !record::WorkbooksWritten()) GTEST_SKIP() << "this build reads and writes no .xlsx";
  QString error;
  const auto book = record::XlsxDocument(QStringLiteral("订单"), {"序号", "账号", "使用人", "开机信息1"},
                                         {{"1", "139123456789", "张三", "欢迎"}, {"2", "139123456790", "", ""}},
                                         {0, 1}, &error);
  ASSERT_TRUE(book) << error.toStdString();
  const QString path = file("order.xlsx", *book);
  EXPECT_EQ(WorkbookSheets(*book), QStringList{"订单"});
  const QList<PlanRow> rows = Rows(LoadPlan(path));
  ASSERT_EQ(rows.size(), 2);
  // All twelve digits must come back, not the shortened 1.39123E+11.
  EXPECT_EQ(rows[0].values.pages.value(page_name::kMain).value("account"), "139123456789");
  EXPECT_EQ(rows[1].line, 3);
  EXPECT_EQ(rows[0].sheetColumns, (QList<QPair<QString, QString>>{{"序号", "1"}, {"使用人", "张三"}}));
}

// A workbook saved by Excel (fixtures/operator_order.xlsx, its parts as Excel
// writes them): shared strings, one in rich-text runs with a phonetic
// guide; numbers stored as numbers; an inline string; a formula's cached
// text; a skipped row; a second sheet.
QByteArray ExcelsWorkbook() {
  QFile f(QStringLiteral(POCWRITER_FIXTURES "/operator_order.xlsx"));
  // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal form. If
  // the file cannot be opened, the result is empty.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

TEST(Workbook, OneSavedByExcelGivesTheTextsItShows) {
  if (!WorkbooksSupported()) GTEST_SKIP() << "this build reads no .xlsx";
  const QByteArray bytes = ExcelsWorkbook();
  EXPECT_EQ(WorkbookSheets(bytes), (QStringList{"订单", "说明"}));
  auto sheet = ReadSheet(bytes);
  ASSERT_TRUE(std::holds_alternative<QList<SheetRow>>(sheet)) << std::get<QString>(sheet).toStdString();
  const QList<SheetRow> rows = std::get<QList<SheetRow>>(sheet);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].cells, (QStringList{"序号", "账号", "密码", "使用人", "APN名称", "备注"}));
  EXPECT_EQ(rows[1].cells, (QStringList{"1", "139123456789", "p1", "张三", "cmnet", "0.1"}));
  EXPECT_EQ(rows[2].line, 4);
  // The empty 使用人 cell stays in the list, as otherwise every later cell would slide under the
  // wrong heading.
  EXPECT_EQ(rows[2].cells, (QStringList{"2", "139123456790", "p2", "", "cmnet", "xy"}));

  SheetReading other;
  other.sheetName = QStringLiteral("说明");
  auto second = ReadSheet(bytes, other);
  ASSERT_TRUE(std::holds_alternative<QList<SheetRow>>(second));
  // The trailing space survives: ReadSheet gives cell texts as they are, without trimming.
  EXPECT_EQ(std::get<QList<SheetRow>>(second).first().cells, QStringList{"说明 "});
  other.sheetName = QStringLiteral("Sheet9");
  auto missing = ReadSheet(bytes, other);
  ASSERT_TRUE(std::holds_alternative<QString>(missing));
  EXPECT_TRUE(std::get<QString>(missing).contains(QStringLiteral("“订单”、“说明”")));

  QByteArray damaged = bytes;
  // An .xlsx is a ZIP archive with its directory at the end. Half of one still starts like a
  // workbook, so it must be refused as a workbook and not be read as text.
  damaged.truncate(damaged.size() / 2);
  auto broken = ReadSheet(damaged);
  ASSERT_TRUE(std::holds_alternative<QString>(broken));
  EXPECT_TRUE(std::get<QString>(broken).contains(QStringLiteral("Excel 工作簿")));
}

// A build without the workbook reader still knows one when it sees it.
TEST(Workbook, WhereThisBuildReadsNoWorkbooksOneIsRefusedSayingWhatToDo) {
  // The skip is the other way round here, so this runs just where the workbook tests above do not.
  if (WorkbooksSupported()) GTEST_SKIP() << "this build reads .xlsx";
  auto sheet = ReadSheet(ExcelsWorkbook());
  ASSERT_TRUE(std::holds_alternative<QString>(sheet));
  EXPECT_TRUE(std::get<QString>(sheet).contains(QStringLiteral("另存为“CSV UTF-8（逗号分隔）”")));
}

TEST(Workbook, AnOldXlsIsRefusedSayingHowToSaveIt) {
  // Only the first eight bytes mark the format and the rest is zeros, so the refusal must come
  // from the signature alone, in every build.
  auto sheet = ReadSheet(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(64, '\0'));
  ASSERT_TRUE(std::holds_alternative<QString>(sheet));
  EXPECT_TRUE(std::get<QString>(sheet).contains(QStringLiteral(".xlsx")));
}

}  // namespace
}  // namespace pw::programming
