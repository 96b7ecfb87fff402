// The customer's list: one line per row a radio holds or may hold, named by
// its last write, in the plan's order; rows nothing reached are left out.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "record/export.h"
#include "station/customer_list.h"

namespace pw::station {
namespace {

const QDateTime kT0 = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);

record::Entry Write(int row, const QString& page, record::Outcome outcome, int minute, const QString& account = {},
                    const QString& label = {}, const QString& port = QStringLiteral("/dev/ttyUSB0")) {
  record::Entry e;
  e.time = kT0.addSecs(60 * minute);
  e.station = QStringLiteral("柜台1");
  e.port = port;
  e.page = page;
  e.kind = record::Kind::Write;
  e.outcome = outcome;
  e.account = account;
  if (page == QStringLiteral("main")) e.values = {{QStringLiteral("account"), account}, {QStringLiteral("ip"), QStringLiteral("10.1.2.3")}};
  e.order = QStringLiteral("/orders/a.csv");
  e.orderRow = row;
  e.label = label;
  return e;
}

TEST(CustomerListTest, OneLinePerRowARadioHoldsNamedByItsLastWrite) {
  using O = record::Outcome;
  // As the record gives them: newest first.
  QList<record::Entry> entries{
      Write(3, "apn", O::Verified, 9, {}, "L3"),
      Write(3, "main", O::Verified, 8, "1003", "L3"),
      // Row 2 failed on one radio, then went to another on another port.
      Write(2, "main", O::Verified, 7, "1002", "L2b", "/dev/ttyUSB1"),
      Write(2, "main", O::Failed, 6, "1002", "L2a"),
      // Row 4: its apn page went out unverified: the radio may hold it.
      Write(4, "apn", O::Unverified, 5, {}, "L4"),
      Write(4, "main", O::Verified, 4, "1004", "L4"),
      // Row 5 reached no radio.
      Write(5, "main", O::Refused, 3, "1005", "L5"),
      Write(1, "main", O::Verified, 1, "1001", "L1"),
  };
  record::Entry backup = Write(1, "main", O::Read, 0, "old", "L1");
  backup.kind = record::Kind::Backup;
  entries.append(backup);

  const QList<ListLine> lines = CustomerList(entries, {{2, {{QStringLiteral("password"), QStringLiteral("pw2")}}}});
  struct Expected {
    int row;
    const char* label;
    const char* account;
    const char* port;
    int minute;
    O outcome;
  };
  const Expected expected[] = {{1, "L1", "1001", "/dev/ttyUSB0", 1, O::Verified},
                               {2, "L2b", "1002", "/dev/ttyUSB1", 7, O::Verified},
                               {3, "L3", "1003", "/dev/ttyUSB0", 9, O::Verified},
                               {4, "L4", "1004", "/dev/ttyUSB0", 5, O::Unverified}};
  ASSERT_EQ(lines.size(), std::size(expected));
  for (int i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(expected[i].row);
    EXPECT_EQ(lines[i].row, expected[i].row);
    EXPECT_EQ(lines[i].label, QString::fromUtf8(expected[i].label));
    EXPECT_EQ(lines[i].account, QString::fromUtf8(expected[i].account));
    EXPECT_EQ(lines[i].ip, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(lines[i].port, QString::fromUtf8(expected[i].port));
    EXPECT_EQ(lines[i].time, kT0.addSecs(60 * expected[i].minute));
    EXPECT_EQ(lines[i].outcome, expected[i].outcome);
    EXPECT_EQ(lines[i].passwords.isEmpty(), expected[i].row != 2);
  }
}

record::RowClaim Held(int row, record::RowHold hold, const QString& account, const QStringList& pages = {}) {
  record::RowClaim c;
  c.order = QStringLiteral("/orders/a.csv");
  c.row = row;
  c.account = account;
  c.hold = hold;
  c.pages = pages;
  c.station = QStringLiteral("柜台2");
  c.port = QStringLiteral("COM7");
  c.label = QStringLiteral("L%1").arg(row);
  c.time = kT0.addSecs(3600);
  return c;
}

// Whatever became of the entries after a write (none made: the program was
// killed; a refusal recorded later by another station; a release), the rows
// the record says stations hold are listed, as they stand.
TEST(CustomerListTest, EveryRowARadioHoldsIsListedWhateverHappenedToItsEntries) {
  using O = record::Outcome;
  using H = record::RowHold;
  record::Entry released = Write(6, "main", O::Released, 12, "1006");
  released.kind = record::Kind::Release;
  const QList<record::Entry> entries{
      Write(1, "main", O::Refused, 11, "1001", "", "/dev/ttyUSB9"),  // another station, refused: sent nothing
      released,
      Write(6, "main", O::Unverified, 10, "1006", "L6"),
      Write(3, "main", O::Verified, 2, "1003", "L3"),
      Write(1, "main", O::Verified, 1, "1001", "L1"),
  };
  const QList<record::RowClaim> rows{
      Held(1, H::Verified, "1001", {"main"}),
      Held(2, H::Writing, "1002"),  // killed between its frame and its entry
      Held(3, H::Partial, "1003", {"main"}),
  };
  const QList<ListLine> lines = CustomerList(entries, rows);
  ASSERT_EQ(lines.size(), 3) << "row 6 was released: its radio is gone";
  EXPECT_EQ(lines[0].row, 1);
  EXPECT_EQ(lines[0].outcome, O::Verified);
  EXPECT_EQ(lines[0].time, kT0.addSecs(60)) << "named by the write that reached the radio";
  EXPECT_EQ(lines[0].ip, QStringLiteral("10.1.2.3"));
  EXPECT_EQ(lines[1].row, 2);
  EXPECT_EQ(lines[1].account, QStringLiteral("1002"));
  EXPECT_EQ(lines[1].outcome, O::Unverified);
  EXPECT_EQ(lines[1].port, QStringLiteral("COM7"));
  EXPECT_EQ(lines[1].station, QStringLiteral("柜台2"));
  EXPECT_EQ(lines[2].row, 3);
  EXPECT_TRUE(lines[2].partial);
  EXPECT_EQ(lines[2].pages, QStringList{QStringLiteral("main")});
  EXPECT_TRUE(CustomerListCsv(lines).contains(QStringLiteral(",\"部分写入\",").toUtf8()));
  EXPECT_TRUE(CustomerListLine(lines[2]).contains(QStringLiteral("已写入：main")));
}

// A label is outside input: a comma, a quote or a formula stays one cell,
// inert; JSON carries passwords only where they were supplied.
TEST(CustomerListTest, WritersKeepALabelOneInertCellAndPasswordsOnlyWhereGiven) {
  ListLine line;
  line.row = 1;
  line.label = QStringLiteral("=IMEI \"86\",01");
  line.account = QStringLiteral("1001");
  line.time = kT0;
  const QByteArray bytes = CustomerListCsv({line});
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "a spreadsheet would not know it as UTF-8";
  const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines[0], QStringLiteral("\"行号\",\"标签\",\"账号\",\"IP地址\",\"串口\",\"编程站\",\"时间\",\"结果\",\"密码\""));
  EXPECT_EQ(lines[1], QStringLiteral("\"1\",\"'=IMEI \"\"86\"\",01\",\"1001\",\"\",\"\",\"\",\"%1\",\"已校验\",\"\"")
                          .arg(record::LocalTimeText(kT0)));

  ListLine withPassword = line;
  withPassword.passwords = {{QStringLiteral("password"), QStringLiteral("pw")}};
  const QJsonArray array = QJsonDocument::fromJson(CustomerListJson({line, withPassword})).array();
  EXPECT_EQ(array[0].toObject().value(QStringLiteral("label")).toString(), line.label);
  EXPECT_FALSE(array[0].toObject().contains(QStringLiteral("passwords")));
  EXPECT_EQ(array[1].toObject().value(QStringLiteral("passwords")).toObject().value(QStringLiteral("password")),
            QStringLiteral("pw"));
}

}  // namespace
}  // namespace pw::station
