// The dealer's files on the command line, with the record in a real SQLite
// file: the operator's sheet as a plan (an .xlsx, a GBK CSV whose encoding
// cannot be told), and the customer's list it gives back as CSV and .xlsx.
#include <QFileInfo>
#include <QRegularExpression>

#include "cli_record_fixture.h"
#include "link/cp936.h"
#include "programming/files/csv.h"
#include "programming/files/sheet.h"
#include "record/export.h"

namespace pw::cli::test {
namespace {

bool Sent(const QList<QByteArray>& frames, const QByteArray& bytes) {
  for (const QByteArray& frame : frames)
    if (frame.startsWith('W') && frame.contains(bytes)) return true;
  return false;
}

class OrderSheet : public RecordCli {
 protected:
  // What a station wrote for a row of the order, as the record keeps it.
  void Written(const QString& plan, int row, const QString& account, const QString& label) {
    record::Entry e;
    e.time = QDateTime(QDate(2027, 1, 4), QTime(10, 42, 22), Qt::UTC);
    e.station = QStringLiteral("柜台2");
    e.port = QStringLiteral("/dev/ttyUSB9");
    e.page = QStringLiteral("main");
    e.kind = record::Kind::Write;
    e.outcome = record::Outcome::Verified;
    e.account = account;
    e.values = {{QStringLiteral("account"), account}, {QStringLiteral("ip"), QStringLiteral("10.1.2.3")}};
    e.order = QFileInfo(plan).canonicalFilePath();
    e.orderRow = row;
    e.label = label;
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_FALSE(store->append(e));
  }

  QList<QStringList> Cells(const QList<programming::SheetRow>& rows) {
    QList<QStringList> out;
    for (const programming::SheetRow& r : rows) out.append(r.cells);
    return out;
  }
};

// The operator's sheet (GBK, as Excel on Chinese Windows saves it): its own
// columns come back beside the record's, the 15-digit label as printed, the
// time as the dealer's clock showed it; as CSV and as a workbook.
TEST_F(OrderSheet, TheCustomersListCarriesTheSheetsColumnsAsCsvAndAsAWorkbook) {
  const QString plan = File("订单.csv", *cp936::encode(QStringLiteral("序号,账号,密码,使用人\r\n"
                                                                      "1,139123456789,p1,张三\r\n"
                                                                      "2,139123456790,p2,李四\r\n")));
  Written(plan, 1, "139123456789", "861234567890123");
  Written(plan, 2, "139123456790", "861234567890124");
  const QString time = record::LocalTimeText(QDateTime(QDate(2027, 1, 4), QTime(10, 42, 22), Qt::UTC));
  EXPECT_TRUE(QRegularExpression("^2027-01-0[45] \\d\\d:\\d\\d:22 [+-]\\d\\d:\\d\\d$").match(time).hasMatch())
      << time.toStdString();
  const QList<QStringList> expected{
      {"行号", "标签", "账号", "IP地址", "串口", "编程站", "时间", "结果", "密码", "序号", "使用人"},
      {"1", "861234567890123", "139123456789", "10.1.2.3", "/dev/ttyUSB9", "柜台2", time, "已校验", "", "1", "张三"},
      {"2", "861234567890124", "139123456790", "10.1.2.3", "/dev/ttyUSB9", "柜台2", time, "已校验", "", "2", "李四"},
  };

  ASSERT_EQ(Exec({"history", "--order", plan, "-o", Path("清单.csv")}), kExitOk) << io.stderrText.toStdString();
  QFile csv(Path("清单.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QByteArray bytes = csv.readAll();
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"行号\",\"标签\"")) << "a BOM, every cell quoted";
  EXPECT_TRUE(bytes.contains("\"861234567890123\""));
  auto read = programming::ReadSheet(bytes);
  ASSERT_TRUE(std::holds_alternative<QList<programming::SheetRow>>(read));
  EXPECT_EQ(Cells(std::get<QList<programming::SheetRow>>(read)), expected);

  // Standard output, whether a terminal or a file, gets the mark as well.
  ASSERT_EQ(Exec({"history", "--order", plan, "--csv"}), kExitOk) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stdoutText.startsWith(QChar(0xFEFF)));
  ASSERT_EQ(Exec({"history", "--order", plan}), kExitOk) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains(QStringLiteral("使用人=张三"))) << io.stdoutText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains(QStringLiteral("已校验"))) << io.stdoutText.toStdString();

  if (!record::WorkbooksWritten() || !programming::WorkbooksSupported()) {
    EXPECT_EQ(Exec({"history", "--order", plan, "-o", Path("清单.xlsx")}), kExitFileError);
    EXPECT_TRUE(io.stderrText.contains(QStringLiteral("请保存为 CSV 文件"))) << io.stderrText.toStdString();
    return;
  }
  ASSERT_EQ(Exec({"history", "--order", plan, "-o", Path("清单.xlsx")}), kExitOk) << io.stderrText.toStdString();
  QFile xlsx(Path("清单.xlsx"));
  ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
#ifndef Q_OS_WIN  // Windows keeps a file's readers in its ACL, which the mode bits do not show
  EXPECT_EQ(xlsx.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
#endif
  auto sheet = programming::ReadSheet(xlsx.readAll());
  ASSERT_TRUE(std::holds_alternative<QList<programming::SheetRow>>(sheet)) << std::get<QString>(sheet).toStdString();
  EXPECT_EQ(Cells(std::get<QList<programming::SheetRow>>(sheet)), expected);
}

// Excel's GBK "路" is C2 B7, the UTF-8 "·" too: refused before any radio
// until --encoding says which; then the radio gets what was meant.
TEST_F(OrderSheet, APlanWhoseEncodingCannotBeToldWritesNothingUntilItIsChosen) {
  const QString plan = File("plan.csv", "boot1,boot2\r\n\xC2\xB7,x\r\n");
  ASSERT_EQ(Exec({"batch", plan, "--ports", kPort, "--no-backup"}), kExitRefused);
  EXPECT_TRUE(radios.writes(kPort).isEmpty());
  for (const QString& m : {QStringLiteral("按 UTF-8 读是“·”"), QStringLiteral("按 GBK 读是“路”"),
                           QStringLiteral("CSV UTF-8"), QStringLiteral("--encoding gbk")})
    EXPECT_TRUE(io.stderrText.contains(m)) << io.stderrText.toStdString();

  ASSERT_EQ(Exec({"batch", plan, "--ports", kPort, "--no-backup", "--encoding", "gbk"}), kExitOk)
      << io.stderrText.toStdString();
  EXPECT_TRUE(Sent(radios.writes(kPort), "\x02\xC2\xB7")) << "the boot message went as 路";
  EXPECT_EQ(Exec({"batch", plan, "--ports", kPort, "--encoding", "latin1"}), kExitUsage);
}

// Text from a file reaches the terminal escaped: a header or a value with an
// escape sequence cannot act on the dealer's screen.
TEST_F(OrderSheet, TextFromThePlanReachesTheTerminalEscaped) {
  const QString cases[] = {
      QStringLiteral("acco\x1b[2Junt\n1001\n"),            // a header close to a field's
      QStringLiteral("\x1b[2J备注\n1001\n"),                  // a header naming no field
  };
  for (const QString& plan : cases) {
    EXPECT_NE(Exec({"batch", File("plan.csv", plan.toUtf8()), "--ports", kPort, "--no-backup"}), kExitOk);
    EXPECT_FALSE(io.stderrText.contains(QChar(0x1b))) << io.stderrText.toStdString();
    EXPECT_TRUE(io.stderrText.contains(QStringLiteral("\\x1b"))) << io.stderrText.toStdString();
    EXPECT_TRUE(radios.writes(kPort).isEmpty());
  }
}

}  // namespace
}  // namespace pw::cli::test
