// The history window over a real SQLite record: newest first, filtered by
// account and port, exported whole to CSV without passwords, and a record
// that cannot be read said in words instead of a table.
#include <gtest/gtest.h>

#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

#include "record/entry_from_page.h"
#include "record/export.h"
#include "windows/history_model.h"
#include "windows/history_window.h"
#include "windows/record_fixture.h"

namespace pw {
namespace {

// Every entry carries the same values and the same password; only time, port, account, kind and
// outcome vary, so a test can tell rows apart by those alone.
record::Entry Entry(int minute, const QString& port, const QString& account, record::Kind kind,
                    record::Outcome outcome) {
  record::Entry e;
  // Only the minute differs between entries, so a larger one is newer. It has to stay within 0 to
  // 59, or the QTime is invalid.
  e.time = QDateTime(QDate(2026, 12, 17), QTime(9, minute), Qt::UTC);
  e.station = QStringLiteral("工位1");
  e.osUser = QStringLiteral("dealer");
  e.port = port;
  e.device = test::kAdapter;
  e.page = page_name::kMain;
  e.kind = kind;
  e.outcome = outcome;
  e.message = QStringLiteral("写入成功!");
  e.account = account;
  e.values = {{"ip", "10.0.0.1"}, {"account", account}, {"switch", "on"}};
  // Kept apart from the values so that the tests can look for this exact text in what the window
  // loads and exports.
  e.secrets = {{"password", "S3cret9"}};
  return e;
}

// The window is built here but not shown: each test calls show() itself, which lets one of them
// add an entry between two showings.
class HistoryWindowTest : public ::testing::Test {
 protected:
  // Added oldest first, so the order the tests expect (minutes 3, 2, 1) cannot come from insertion
  // order.
  void SetUp() override {
    temp.add(Entry(1, "/dev/ttyUSB0", "1001", record::Kind::Backup, record::Outcome::Read));
    temp.add(Entry(2, "/dev/ttyUSB0", "1001", record::Kind::Write, record::Outcome::Verified));
    temp.add(Entry(3, "/dev/ttyUSB1", "1002", record::Kind::Write, record::Outcome::Unverified));
    window = std::make_unique<HistoryWindow>(HistoryOpener(temp.choice()), &sink);
  }
  // Reads the model's display text in row order, not the table view. With no rows the list is
  // empty, which the filter test relies on.
  QStringList column(int c) const {
    QStringList out;
    for (int r = 0; r < window->model().rowCount(); ++r)
      out << window->model().index(r, c).data().toString();
    return out;
  }
  // Finds a child by object name and type. It gives null when either does not match, and the
  // callers dereference it unchecked, so renaming a widget crashes these tests rather than failing
  // them.
  template <typename T>
  T* w(const char* name) const {
    return window->findChild<T*>(QLatin1String(name));
  }
  // Sets both criteria each time, so an empty string clears what an earlier search left.
  // setEditText works only while the port box is editable.
  void search(const QString& account, const QString& port) {
    w<QLineEdit>("accountEdit")->setText(account);
    w<QComboBox>("portBox")->setEditText(port);
    w<QPushButton>("searchButton")->click();
  }

  // Members are destroyed in reverse order: the window goes first, while the sink it points to and
  // the temporary record still exist.
  test::TempRecord temp;
  test::RecordingSink sink;
  std::unique_ptr<HistoryWindow> window;
};

TEST_F(HistoryWindowTest, ShowsTheRecordNewestFirstInChinese) {
  window->show();
  EXPECT_EQ(w<QStackedWidget>("pages")->currentWidget(), w<QWidget>("tablePage"));
  EXPECT_EQ(column(HistoryModel::Account), (QStringList{"1002", "1001", "1001"}));
  EXPECT_EQ(column(HistoryModel::Kind), (QStringList{"写入", "写入", "备份"}));
  EXPECT_EQ(column(HistoryModel::Outcome), (QStringList{"已写入未校验", "已校验", "已读取"}));
  EXPECT_EQ(column(HistoryModel::Page), (QStringList{"主设置", "主设置", "主设置"}));
  // Row 0 is the entry of minute 3, hence account 1002; the stored "on" of "switch" is shown as a
  // word.
  EXPECT_EQ(column(HistoryModel::Values)[0], QStringLiteral("IP地址 10.0.0.1；账号 1002；电话 开"));
  EXPECT_EQ(window->model().headerData(HistoryModel::Station, Qt::Horizontal).toString(), QStringLiteral("工位"));
  const QModelIndex port = window->model().index(0, HistoryModel::Port);
  EXPECT_TRUE(port.data(Qt::ToolTipRole).toString().contains(QStringLiteral("序列号：A50285BI")));
  EXPECT_EQ(w<QLabel>("status")->text(), QStringLiteral("共 3 条记录"));
  for (const record::Entry& e : window->model().entries()) EXPECT_TRUE(e.secrets.isEmpty());
}

TEST_F(HistoryWindowTest, FiltersByAccountAndByPort) {
  window->show();
  const QComboBox* ports = w<QComboBox>("portBox");
  ASSERT_EQ(ports->count(), 3);
  EXPECT_EQ(ports->itemText(1), "/dev/ttyUSB1");

  search("1001", "");
  EXPECT_EQ(column(HistoryModel::Account), (QStringList{"1001", "1001"}));
  search("", "/dev/ttyUSB1");
  EXPECT_EQ(column(HistoryModel::Account), QStringList{"1002"});
  // Each criterion matches rows by itself, but account 1001 was only ever used on ttyUSB0, so both
  // together leave none.
  search("1001", "/dev/ttyUSB1");
  EXPECT_TRUE(column(HistoryModel::Account).isEmpty());
  EXPECT_EQ(w<QLabel>("status")->text(), QStringLiteral("没有符合条件的记录"));
  EXPECT_FALSE(w<QPushButton>("exportButton")->isEnabled());
}

TEST_F(HistoryWindowTest, ShowsWhatWasRecordedSinceItWasLastShown) {
  window->show();
  // Showing a window that is already visible sends no new show event, so it is hidden first.
  window->hide();
  temp.add(Entry(4, "/dev/ttyUSB2", "1003", record::Kind::Read, record::Outcome::Read));
  window->show();
  EXPECT_EQ(column(HistoryModel::Account).first(), "1003");
}

TEST_F(HistoryWindowTest, ExportsWhatItShowsWithoutPasswords) {
  window->show();
  search("1001", "");
  const QString path = temp.dir.filePath("导出.csv");
  // Stands in for the file dialog, which would otherwise block the test.
  window->setFileChooser([&] { return path; });
  w<QPushButton>("exportButton")->click();

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray csv = file.readAll();
  EXPECT_EQ(csv, record::EntriesCsv(window->model().entries()));
  // Three line ends: one for the header and one for each of the two 1001 rows, the last row
  // included.
  EXPECT_EQ(csv.count("\r\n"), 3) << "a header and the two rows shown";
  EXPECT_FALSE(csv.contains("S3cret9"));
  EXPECT_EQ(sink.texts, QStringList{QStringLiteral("已导出 2 条记录到 %1").arg(QDir::toNativeSeparators(path))});
}

TEST_F(HistoryWindowTest, AnExportThatCannotBeWrittenSaysSoAndLeavesNothing) {
  window->show();
  // The parent folder does not exist, so the file cannot be created.
  const QString path = temp.dir.filePath("no-such-folder/history.csv");
  window->setFileChooser([&] { return path; });
  w<QPushButton>("exportButton")->click();
  EXPECT_FALSE(QFile::exists(path));
  ASSERT_EQ(sink.texts.size(), 1);
  EXPECT_TRUE(sink.texts[0].startsWith(QStringLiteral("无法导出到"))) << sink.texts[0].toStdString();
}

TEST_F(HistoryWindowTest, ACancelledExportWritesNothing) {
  window->show();
  // An empty path means the user cancelled; that is not an error, so no message is expected
  // either.
  window->setFileChooser([] { return QString(); });
  w<QPushButton>("exportButton")->click();
  EXPECT_TRUE(sink.texts.isEmpty());
}

// The choice is a function because its paths lie in a directory that is created only when the case
// runs.
struct UnreadableCase {
  const char* name;
  std::function<record::LocationChoice(const QTemporaryDir&)> choice;
  QString says;
};

TEST(HistoryWindowUnreadable, SaysWhyInsteadOfATable) {
  const UnreadableCase cases[] = {
      {"NoRecordYet",
       [](const QTemporaryDir& d) {
         record::LocationChoice c;
         c.location = record::SqliteLocation(d.filePath("history.sqlite"));
         return c;
       },
       QStringLiteral("还没有编程记录")},
      {"ServerDown",
       [](const QTemporaryDir& d) {
         // libpq takes a host that is an absolute path as a socket directory. This one does not
         // exist, so the connection fails without a server or network.
         return record::ChooseLocation({{}, {}, "postgresql://shop@localhost/radios?host=" + d.filePath("none"), {}, {}},
                                       record::RecordPurpose::Consult);
       },
       QStringLiteral("无法打开编程记录")},
      {"PasswordInUrl",
       [](const QTemporaryDir&) {
         return record::ChooseLocation({{}, "postgresql://shop:pw@db/radios", {}, {}, {}},
                                       record::RecordPurpose::Consult);
       },
       QStringLiteral(".pgpass")},
  };
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so no file from an earlier one can affect the check that none
    // was created.
    QTemporaryDir dir;
    HistoryWindow window(HistoryOpener(c.choice(dir)), nullptr);
    window.show();
    EXPECT_EQ(window.findChild<QStackedWidget*>("pages")->currentWidget(), window.findChild<QWidget*>("messagePage"));
    const QString text = window.findChild<QLabel*>("message")->text();
    EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
    EXPECT_FALSE(window.findChild<QPushButton*>("exportButton")->isEnabled());
    EXPECT_FALSE(QFile::exists(dir.filePath("history.sqlite"))) << "reading makes no record";
  }
}

// Here the password sits among the ordinary values, so keeping secrets apart does not help: the
// text itself must drop it, along with the key it does not know. Of three values only the name
// remains.
TEST(HistoryModelText, PasswordsAreNeverShownEvenWhenStoredAsValues) {
  record::Values values{{"name", "cmnet"}, {"password", "S3cret9"}, {"unknown", "x"}};
  EXPECT_EQ(ValuesText(page_name::kApn, values), QStringLiteral("APN名称 cmnet"));
  EXPECT_EQ(DeviceText({}), QString());
}

}  // namespace
}  // namespace pw
