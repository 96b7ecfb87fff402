// Batch plans as spreadsheets save them, and the report as spreadsheets open it.
#include <gtest/gtest.h>

#include <QStringEncoder>

#include "link/cp936.h"
#include "programming/files/csv.h"
#include "programming/files/plan.h"
#include "programming/files/report.h"

namespace pw::programming {
namespace {

TEST(Csv, ParsesWhatSpreadsheetsWrite) {
  struct Case {
    const char* what;
    QString text;
    QList<QStringList> records;
  };
  const Case cases[] = {
      {"plain, LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"CRLF and no final line end", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"quoted comma, quote and line break", "a\n\"x,\"\"y\"\"\nz\"\n", {{"a"}, {"x,\"y\"\nz"}}},
      {"empty cells", "a,b,c\n,,3\n", {{"a", "b", "c"}, {"", "", "3"}}},
      {"blank lines and rows of empty cells are skipped", "a\n\n,\n1\n", {{"a"}, {"1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QList<QStringList> got;
    for (const CsvRecord& r : ParseCsv(c.text)) got.append(r.fields);
    EXPECT_EQ(got, c.records);
  }
}

TEST(Csv, RecordsKnowTheLineTheyStartOn) {
  const QList<CsvRecord> r = ParseCsv("a\n\"1\n2\"\n\n3\n");
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(r[1].line, 2);
  EXPECT_EQ(r[2].line, 5);
}

TEST(Csv, DecodesUtf8WithOrWithoutBomAndCodePage936) {
  EXPECT_EQ(DecodeCsvText("\xEF\xBB\xBF" "账号\n"), "账号\n");
  EXPECT_EQ(DecodeCsvText("账号\n"), "账号\n");
  EXPECT_EQ(DecodeCsvText(*cp936::encode("账号,开机信息\n")), "账号,开机信息\n");
}

TEST(Csv, WritesFieldsSoThatTheyReadBackAndNeverAsFormulas) {
  EXPECT_EQ(CsvLine({"1", "a,b", "say \"hi\"", "x\ny"}), "1,\"a,b\",\"say \"\"hi\"\"\",\"x\ny\"\r\n");
  EXPECT_EQ(CsvLine({"=1+1", "@x", "-2", "+3"}), "'=1+1,'@x,'-2,'+3\r\n");
}

TEST(Plan, ColumnsAreTheFieldOptionsAndFilledCellsOverride) {
  auto plan = ParsePlan("account,password,apn-name,dealer-password\n1001,p1,,111111\n1002,,cmnet,\n");
  ASSERT_TRUE(std::holds_alternative<QList<PlanRow>>(plan)) << std::get<QString>(plan).toStdString();
  const QList<PlanRow> rows = std::get<QList<PlanRow>>(plan);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].number, 1);
  EXPECT_EQ(rows[0].values.pages.value(page_name::kMain), (FieldMap{{"account", "1001"}, {"password", "p1"}}));
  EXPECT_FALSE(rows[0].values.has(page_name::kApn));
  EXPECT_EQ(rows[0].dealerPassword, "111111");
  EXPECT_EQ(rows[1].values.pages.value(page_name::kMain), (FieldMap{{"account", "1002"}}));
  EXPECT_EQ(rows[1].values.pages.value(page_name::kApn), (FieldMap{{"name", "cmnet"}}));
  EXPECT_FALSE(rows[1].dealerPassword);
}

TEST(Plan, RefusesWhatItCannotPlaceSayingWhere) {
  struct Case {
    const char* csv;
    const char* mentions;
  };
  const Case cases[] = {
      {"", "空"},
      {"account\n", "没有要写入的行"},
      {"account,passwd\n1,2\n", "passwd"},
      {"account,account\n1,2\n", "account"},
      {"account\n1\n1,2\n", "第3行"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    auto plan = ParsePlan(QString::fromUtf8(c.csv));
    ASSERT_TRUE(std::holds_alternative<QString>(plan));
    EXPECT_TRUE(std::get<QString>(plan).contains(QString::fromUtf8(c.mentions)))
        << std::get<QString>(plan).toStdString();
  }
}

TEST(Report, OneLinePerRowWithWhatTheRadioGotAndABomForSpreadsheets) {
  const QDateTime t(QDate(2024, 5, 1), QTime(9, 30, 0));
  Profile got;
  got.pages[page_name::kMain] = {{"ip", "10.0.0.1"}, {"account", "1001"}, {"password", "secret"}, {"switch", "on"}};
  got.pages[page_name::kApn] = {{"name", "cmnet"}, {"password", "apnsecret"}};
  got.pages[page_name::kDealer] = {{"newPassword", "135790"}};
  Profile gps;
  gps.pages[page_name::kGps] = {{"address", "1.2.3.4"}, {"port", "80"}, {"deviceId", "D1"}, {"terminalId", "T1"}};
  const QByteArray csv = ReportCsv({{1, "/dev/ttyUSB0", kExitOk, "写入成功!", t, got},
                                    {2, "/dev/ttyUSB1", kExitLoginFailed, "请检查, 密码", t, gps},
                                    {3, "", kExitOk, "", QDateTime(), {}}});
  ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(QString::fromUtf8(csv.mid(3)),
            "row,port,result,结果,message,time,ip,account,switch,apn-name,boot1,boot2,gps-address,gps-port,device-id,"
            "terminal-id\r\n"
            "1,/dev/ttyUSB0,ok,成功,写入成功!,2024-05-01T09:30:00,10.0.0.1,1001,on,cmnet,,,,,,\r\n"
            "2,/dev/ttyUSB1,login-failed,登录失败,\"请检查, 密码\",2024-05-01T09:30:00,,,,,,,1.2.3.4,80,D1,T1\r\n"
            "3,,not-run,未运行,,,,,,,,,,,,\r\n");
}

TEST(Report, GoesNextToThePlanByDefault) {
  EXPECT_EQ(DefaultReportPath("/data/plan.csv"), "/data/plan-report.csv");
}

}  // namespace
}  // namespace pw::programming

namespace pw::programming {
namespace {

// A plan is judged whole before any radio: each of these is refused with a
// message that says where.
TEST(Plan, WrongPlansAreRefusedSayingWhere) {
  struct Case {
    const char* what;
    QString csv;
    QStringList mentions;
  };
  const Case cases[] = {
      {"a quote never closed swallows the rows after it", "account\n1\n\"2\n3\n4\n", {"第3行的引号"}},
      {"a header repeated once trimmed", "account, account\n1,2\n", {"“account”出现了两次"}},
      {"a blank after a value", "account,apn-name\n1001, cmnet\n1002,cmnet\n", {"第1行（文件第2行，列 apn-name）"}},
      {"a blank before a quoted value", "account,boot1\n1001,\"x \"\n1002,\" y\"\n",
       {"第1行（文件第2行，列 boot1）", "第2行（文件第3行，列 boot1）"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto plan = ParsePlan(c.csv);
    ASSERT_TRUE(std::holds_alternative<QString>(plan));
    for (const QString& m : c.mentions)
      EXPECT_TRUE(std::get<QString>(plan).contains(m)) << std::get<QString>(plan).toStdString();
  }
  // Blanks around a header name are no value: the name is trimmed.
  EXPECT_TRUE(std::holds_alternative<QList<PlanRow>>(ParsePlan(" account , apn-name\n1001,cmnet\n")));
}

TEST(Plan, RowsThatShareAnAccountOrAGpsIdAreNamedInPairs) {
  auto row = [](const QString& account, const QString& device, const QString& terminal) {
    Profile p;
    if (!account.isNull()) p.pages[page_name::kMain] = {{"account", account}};
    p.pages[page_name::kGps] = {{"deviceId", device}, {"terminalId", terminal}};
    return p;
  };
  const QStringList none = RepeatedIdentities({1, 2, 3}, {row("1", "a", "x"), row("2", "b", "y"), row({}, "", "")});
  EXPECT_TRUE(none.isEmpty()) << none.join('\n').toStdString();
  const QStringList found =
      RepeatedIdentities({1, 2, 3, 4}, {row("1", "a", "x"), row("2", "b", "y"), row("1", "c", "y"), row("3", "", "")});
  ASSERT_EQ(found.size(), 2);
  EXPECT_TRUE(found[0].startsWith("第1行与第3行的账号相同（1）")) << found[0].toStdString();
  EXPECT_TRUE(found[1].startsWith("第2行与第3行的终端注册(终端ID)相同（y）")) << found[1].toStdString();
}

TEST(Csv, ReadsUtf16AsSpreadsheetsSaveUnicodeText) {
  const QString text = QStringLiteral("account,boot1\n1001,欢迎\n");
  auto utf16 = [&](QStringConverter::Encoding e, bool bom) {
    QStringEncoder encoder(e, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return QByteArray(encoder(text));
  };
  EXPECT_EQ(DecodeCsvText(utf16(QStringConverter::Utf16LE, true)), text);
  EXPECT_EQ(DecodeCsvText(utf16(QStringConverter::Utf16BE, true)), text);
  EXPECT_EQ(DecodeCsvText(utf16(QStringConverter::Utf16LE, false)), text);
  EXPECT_EQ(DecodeCsvText(utf16(QStringConverter::Utf16BE, false)), text);
}

}  // namespace
}  // namespace pw::programming
