// The rows of orders that stations hold, in the record: the same cases on a
// SQLite file and on a PostgreSQL server. A row is taken once, changed and
// freed only through its holder's token, and an older record gets the table.
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <memory>

#include "app/qt_print.h"
#include "record/record_fixture.h"

namespace pw::record::test {
namespace {

// The row tests have their suite of their own beside the store's.
class RowsTest : public RecordTest {};

const QString kOrder = QStringLiteral("/home/dealer/orders/客户A.csv");
const QDateTime kT0 = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 125), Qt::UTC);

RowClaim MakeRow(int row, const QString& station, const QString& order = kOrder) {
  RowClaim c;
  c.order = order;
  c.row = row;
  c.account = QStringLiteral("100%1").arg(row);
  c.hold = RowHold::Writing;
  c.station = station;
  c.port = QStringLiteral("/dev/ttyUSB0");
  c.pid = 4242;
  c.token = QUuid::createUuid().toString(QUuid::WithoutBraces);
  c.time = kT0;
  return c;
}

QList<RowClaim> RowsOf(Store& store, const QString& order = kOrder) {
  auto r = store.rows(order);
  if (auto* e = std::get_if<StoreError>(&r)) {
    ADD_FAILURE() << e->message.toStdString();
    return {};
  }
  return std::get<QList<RowClaim>>(r);
}

bool Taken(Store& store, const RowClaim& c) {
  auto r = store.takeRow(c);
  if (auto* e = std::get_if<StoreError>(&r)) {
    ADD_FAILURE() << e->message.toStdString();
    return false;
  }
  return std::get<bool>(r);
}

void ExpectSame(const RowClaim& got, const RowClaim& made) {
  EXPECT_EQ(got.order, made.order);
  EXPECT_EQ(got.row, made.row);
  EXPECT_EQ(got.account, made.account);
  EXPECT_EQ(got.hold, made.hold);
  EXPECT_EQ(got.pages, made.pages);
  EXPECT_EQ(got.station, made.station);
  EXPECT_EQ(got.port, made.port);
  EXPECT_EQ(got.pid, made.pid);
  EXPECT_EQ(got.token, made.token);
  EXPECT_EQ(got.label, made.label);
  EXPECT_EQ(got.time, made.time);
}

// A row nobody holds is taken, and comes back as it was taken; once held,
// nobody else takes it. Rows are kept per order, and listed by number.
TEST_P(RowsTest, AFreeRowIsTakenOnceAndComesBackAsItWasTaken) {
  auto store = open();
  ASSERT_TRUE(store);
  RowClaim first = MakeRow(2, QStringLiteral("柜台1"));
  first.label = QStringLiteral("IMEI 86'0; DROP TABLE pw_rows; -- \"7\" ?");
  first.account = QStringLiteral("O'Brien ?");
  first.hold = RowHold::Partial;
  first.pages = QStringList{QStringLiteral("main"), QStringLiteral("apn")};
  ASSERT_TRUE(Taken(*store, first));

  QList<RowClaim> rows = RowsOf(*store);
  ASSERT_EQ(rows.size(), 1);
  ExpectSame(rows[0], first);

  // Another station at the same row: refused, and the first keeps it.
  const RowClaim second = MakeRow(2, QStringLiteral("柜台2"));
  EXPECT_FALSE(Taken(*store, second));
  rows = RowsOf(*store);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].token, first.token);
  EXPECT_EQ(rows[0].station, QStringLiteral("柜台1"));

  // The same number of another order is that order's own row.
  const QString other = QStringLiteral("/home/dealer/orders/客户B.csv");
  EXPECT_TRUE(Taken(*store, MakeRow(2, QStringLiteral("柜台2"), other)));
  const RowClaim one = MakeRow(1, QStringLiteral("柜台2"));
  EXPECT_TRUE(Taken(*store, one));
  QList<int> numbers;
  for (const RowClaim& c : RowsOf(*store)) numbers << c.row;
  EXPECT_EQ(numbers, (QList<int>{1, 2}));
  ASSERT_EQ(RowsOf(*store, other).size(), 1);
  EXPECT_EQ(RowsOf(*store, other)[0].station, QStringLiteral("柜台2"));
  EXPECT_TRUE(RowsOf(*store, QStringLiteral("/nowhere.csv")).isEmpty());
}

// Only the claim that holds a row changes or frees it: another station's
// token, or the holder's token from before it changed, leaves it as it is.
TEST_P(RowsTest, ARowIsUpdatedAndReleasedOnlyWithItsHoldersToken) {
  auto store = open();
  ASSERT_TRUE(store);
  const RowClaim taken = MakeRow(3, QStringLiteral("柜台1"));
  ASSERT_TRUE(Taken(*store, taken));
  const QString stranger = QUuid::createUuid().toString(QUuid::WithoutBraces);

  RowClaim pending = taken;
  pending.hold = RowHold::Pending;
  pending.pages = QStringList{QStringLiteral("main")};
  pending.token = QUuid::createUuid().toString(QUuid::WithoutBraces);
  pending.time = kT0.addSecs(30);
  EXPECT_FALSE(std::get<bool>(store->updateRow(pending, stranger)));
  EXPECT_FALSE(std::get<bool>(store->releaseRow(kOrder, 3, stranger)));
  ExpectSame(RowsOf(*store).value(0), taken);

  // Its holder hands it on to the new token, station and port included.
  RowClaim resumed = pending;
  resumed.station = QStringLiteral("柜台2");
  resumed.port = QStringLiteral("COM7");
  resumed.pid = 77;
  resumed.label = QStringLiteral("SN-3");
  EXPECT_TRUE(std::get<bool>(store->updateRow(resumed, taken.token)));
  ExpectSame(RowsOf(*store).value(0), resumed);

  // The token it had before is no holder's now.
  RowClaim late = taken;
  late.hold = RowHold::Verified;
  EXPECT_FALSE(std::get<bool>(store->updateRow(late, taken.token)));
  EXPECT_FALSE(std::get<bool>(store->releaseRow(kOrder, 3, taken.token)));
  // Nor does a token free the same row of another order, or another row.
  EXPECT_FALSE(std::get<bool>(store->releaseRow(QStringLiteral("/other.csv"), 3, resumed.token)));
  EXPECT_FALSE(std::get<bool>(store->releaseRow(kOrder, 4, resumed.token)));
  ExpectSame(RowsOf(*store).value(0), resumed);

  EXPECT_TRUE(std::get<bool>(store->releaseRow(kOrder, 3, resumed.token)));
  EXPECT_TRUE(RowsOf(*store).isEmpty());
  // Freed: nobody's to change, and the next station's to take.
  EXPECT_FALSE(std::get<bool>(store->updateRow(resumed, resumed.token)));
  EXPECT_FALSE(std::get<bool>(store->releaseRow(kOrder, 3, resumed.token)));
  EXPECT_TRUE(Taken(*store, MakeRow(3, QStringLiteral("柜台3"))));
}

// Two stations, each with its own connection, take the same rows of one
// order at the same moments: every row goes to exactly one of them, and the
// record names that one as its holder.
TEST_P(RowsTest, TwoConnectionsTakingTheSameRowsAtOnceGetEachOnce) {
  if (GetParam() == Location::Engine::SQLite) QDir().mkpath(QFileInfo(location.path).absolutePath());
  constexpr int kRows = 50;
  std::atomic<int> ready{0};
  QList<int> got[2];
  QStringList errors[2];
  const Location where = location;
  auto station = [&](int n) {
    return QThread::create([&, n, where] {
      auto opened = OpenStore(where);
      ++ready;
      if (auto* e = std::get_if<StoreError>(&opened)) {
        errors[n] << e->message;
        return;
      }
      auto& store = *std::get<std::unique_ptr<Store>>(opened);
      while (ready.load() < 2) QThread::yieldCurrentThread();
      for (int row = 1; row <= kRows; ++row) {
        auto r = store.takeRow(MakeRow(row, QStringLiteral("柜台%1").arg(n)));
        if (auto* e = std::get_if<StoreError>(&r)) errors[n] << e->message;
        else if (std::get<bool>(r)) got[n] << row;
      }
    });
  };
  std::unique_ptr<QThread> threads[2] = {std::unique_ptr<QThread>(station(0)), std::unique_ptr<QThread>(station(1))};
  for (auto& t : threads) t->start();
  for (auto& t : threads) t->wait();
  EXPECT_TRUE(errors[0].isEmpty()) << errors[0].join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(errors[1].isEmpty()) << errors[1].join(QLatin1Char('\n')).toStdString();

  auto store = open();
  ASSERT_TRUE(store);
  const QList<RowClaim> rows = RowsOf(*store);
  ASSERT_EQ(rows.size(), kRows);
  for (int row = 1; row <= kRows; ++row) {
    const bool first = got[0].contains(row), second = got[1].contains(row);
    EXPECT_NE(first, second) << "row " << row << (first ? " taken by both" : " taken by neither");
    EXPECT_EQ(rows[row - 1].row, row);
    EXPECT_EQ(rows[row - 1].station, first ? QStringLiteral("柜台0") : QStringLiteral("柜台1")) << "row " << row;
  }
}

// A record of version 5 (entries with their order and label, claims with
// their state), as the program before wrote it, with one entry of an order.
QStringList Version5Record(Location::Engine engine) {
  const QString id = engine == Location::Engine::SQLite
                         ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                         : QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
  return {QStringLiteral("CREATE TABLE pw_schema (version INTEGER NOT NULL)"),
          QStringLiteral("INSERT INTO pw_schema (version) VALUES (5)"),
          QStringLiteral("CREATE TABLE pw_entries (id %1, time TEXT NOT NULL, station TEXT NOT NULL, "
                         "os_user TEXT NOT NULL, port TEXT NOT NULL, usb_vendor TEXT NOT NULL, "
                         "usb_product TEXT NOT NULL, serial_number TEXT NOT NULL, location TEXT NOT NULL, "
                         "page TEXT NOT NULL, kind TEXT NOT NULL, outcome TEXT NOT NULL, "
                         "message TEXT NOT NULL, account TEXT NOT NULL, field_values TEXT NOT NULL, "
                         "secrets TEXT NOT NULL, order_id TEXT NOT NULL DEFAULT '', "
                         "order_row INTEGER NOT NULL DEFAULT 0, label TEXT NOT NULL DEFAULT '')")
              .arg(id),
          QStringLiteral("CREATE TABLE pw_claims (account TEXT NOT NULL PRIMARY KEY, station TEXT NOT NULL, "
                         "port TEXT NOT NULL, usb_vendor TEXT NOT NULL, usb_product TEXT NOT NULL, "
                         "serial_number TEXT NOT NULL, location TEXT NOT NULL, time TEXT NOT NULL, "
                         "token TEXT NOT NULL, state TEXT NOT NULL DEFAULT 'verified', pid BIGINT NOT NULL DEFAULT 0)"),
          QStringLiteral("INSERT INTO pw_entries (time, station, os_user, port, usb_vendor, usb_product, "
                         "serial_number, location, page, kind, outcome, message, account, field_values, secrets, "
                         "order_id, order_row, label) VALUES ('2025-01-01T00:00:00.000Z', 'old', 'u', '/dev/ttyS0', "
                         "'', '', '', '', 'main', 'write', 'verified', '', '1001', '{}', '{}', '%1', 1, 'SN-1')")
              .arg(kOrder),
          QStringLiteral("INSERT INTO pw_claims VALUES ('1001', 'old', '/dev/ttyS0', '', '', '', '', "
                         "'2025-01-01T00:00:00.000Z', 'tok-1001', 'verified', 0)")};
}

// Looked at, a version 5 record has no rows held and takes none; opened to
// write, it gets the table and keeps everything else; looked at again, the
// row taken is there.
TEST_P(RowsTest, AVersion5RecordIsUpgradedAndGetsTheRowsTable) {
  olderRecord();
  if (GetParam() == Location::Engine::SQLite) QDir().mkpath(QFileInfo(location.path).absolutePath());
  QString error;
  ASSERT_TRUE(sql(Version5Record(GetParam()), &error)) << error.toStdString();
  OpenOptions looking;
  looking.readOnly = true;
  {
    auto opened = OpenStore(location, looking);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Store>>(opened))
        << std::get<StoreError>(opened).message.toStdString();
    Store& store = *std::get<std::unique_ptr<Store>>(opened);
    auto rows = store.rows(kOrder);
    ASSERT_TRUE(std::holds_alternative<QList<RowClaim>>(rows)) << std::get<StoreError>(rows).message.toStdString();
    EXPECT_TRUE(std::get<QList<RowClaim>>(rows).isEmpty());
    EXPECT_TRUE(std::holds_alternative<StoreError>(store.takeRow(MakeRow(1, QStringLiteral("柜台1")))));
  }
  QString missing;
  EXPECT_FALSE(sql({QStringLiteral("SELECT 1 FROM pw_rows")}, &missing)) << "not upgraded by looking";
  EXPECT_TRUE(sql({QStringLiteral("SELECT 1 FROM pw_schema WHERE version = 5")}));

  const RowClaim taken = MakeRow(1, QStringLiteral("柜台1"));
  administratorUpgrades();
  {
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(RowsOf(*store).isEmpty()) << "the entries' rows are adopted by the station, not by the upgrade";
    EXPECT_TRUE(Taken(*store, taken));
    Query ofOrder;
    ofOrder.order = kOrder;
    auto kept = std::get<QList<Entry>>(store->find(ofOrder));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].orderRow, 1);
    EXPECT_EQ(kept[0].label, QStringLiteral("SN-1"));
    auto claims = std::get<QList<Claim>>(store->claims(QStringLiteral("1001")));
    ASSERT_EQ(claims.size(), 1);
    EXPECT_EQ(claims[0].token, QStringLiteral("tok-1001"));
  }
  EXPECT_TRUE(sql({QStringLiteral("SELECT 1 FROM pw_schema WHERE version = %1").arg(kSchemaVersion)}));

  auto opened = OpenStore(location, looking);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Store>>(opened))
      << std::get<StoreError>(opened).message.toStdString();
  const QList<RowClaim> rows = RowsOf(*std::get<std::unique_ptr<Store>>(opened));
  ASSERT_EQ(rows.size(), 1);
  ExpectSame(rows[0], taken);
}

INSTANTIATE_TEST_SUITE_P(Engines, RowsTest, testing::Values(Location::Engine::SQLite, Location::Engine::PostgreSQL),
                         EngineName);

}  // namespace
}  // namespace pw::record::test
