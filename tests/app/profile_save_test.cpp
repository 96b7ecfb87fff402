// "保存为配置文件…" in the main window: what the main, APN and boot message
// windows hold goes to a settings file, the passwords only when ticked, the
// file its owner's alone; the file passes the order's check and programs
// radios as it stands, and a save that cannot be made leaves no file.
#include <QAction>
#include <QDir>
#include <QFile>

#include "main_window_fixture.h"
#include "programming/files/order_check.h"
#include "programming/run/session.h"
#include "windows/apn_window.h"
#include "windows/boot_window.h"

namespace pw::test {
namespace {

using programming::CheckOrderFiles;
using programming::OrderCheck;
using programming::Page;
using programming::Profile;

// Each test types into real windows through FillIn, drives the menu entry through Save, then
// judges the result from the file in `dir` and the messages collected in `sink`. The typed values
// and the ones the tests look for are tied together, so a change in FillIn must be followed in the
// expectations.
class ProfileSave : public MainWindowTest {
 protected:
  // Also called by hand to start a case over with fresh windows. `main` is a bare pointer into
  // `windows`, so it has to be taken anew each time they are replaced.
  void SetUp() override {
    windows = CreateWindows(Services());
    main = windows.Form1.get();
  }
  // The window has to be given because names repeat between windows: `t1` is an address part in
  // Form1 and the APN name in Form4. An unknown name yields null, which the callers dereference.
  QLineEdit* In(QWidget* window, const char* name) { return window->findChild<QLineEdit*>(QLatin1String(name)); }
  void FillIn() {
    for (auto [name, text] : {std::pair{"t1", "10"}, {"t2", "1"}, {"t3", "2"}, {"t4", "3"}, {"t6", "mainpw"}})
      In(main, name)->setText(QString::fromUtf8(text));
    main->findChild<QRadioButton*>("RadioButton1")->setChecked(true);
    In(windows.Form4, "t1")->setText("cmnet");
    In(windows.Form4, "t2")->setText("apnpw");
    // Only the first message is typed, which is why the saved file is expected to hold an empty
    // `message2`.
    In(windows.Form6, "t1")->setText(QStringLiteral("欢迎使用"));
  }
  // Chooses `path` (empty: cancels) in the save dialog, then runs the menu entry.
  void Save(const QString& path, bool withPasswords) {
    // Captured by value, since the window keeps the chooser after Save has returned.
    main->setProfileSaveChooser([=](const Profile&) -> std::optional<ProfileSaveChoice> {
      if (path.isEmpty()) return std::nullopt;
      return ProfileSaveChoice{path, withPasswords};
    });
    QAction* entry = nullptr;
    for (QAction* a : main->actions())
      if (a->text() == QStringLiteral("保存为配置文件…")) entry = a;
    // A failed ASSERT leaves only this helper; the test that called it goes on to its own checks.
    ASSERT_NE(entry, nullptr);
    // Triggering the action works under any policy, so the one that makes Qt offer the actions on
    // a right click is checked separately.
    EXPECT_EQ(main->contextMenuPolicy(), Qt::ActionsContextMenu);
    entry->trigger();
  }
  QByteArray Content(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Every call overwrites the same plan.csv, so an earlier plan is gone from disk once the next is
  // made. The file is closed, and so flushed, as `f` goes out of scope on return.
  QString Plan(const QByteArray& csv) {
    const QString path = dir.filePath("plan.csv");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(csv);
    return path;
  }
  AppWindows windows;
  TForm1* main = nullptr;
};

TEST_F(ProfileSave, TheSavedFileHoldsWhatTheWindowsHoldAndItsPasswordsOnlyWhenTicked) {
  struct Case {
    bool withPasswords;
    QByteArray planThatSuffices;
    QByteArray planThatFallsShort;  // empty: none falls short
  };
  const Case cases[] = {
      {true, "account\n1001\n1002\n", {}},
      {false, "account,password,apn-password\n1001,p1,a1\n1002,p2,a2\n", "account\n1001\n1002\n"},
  };
  FillIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.withPasswords ? "with passwords" : "without passwords");
    // Both cases share one set of windows and one sink; without this the second would count the
    // first one's message too.
    sink.texts.clear();
    const QString path = dir.filePath(c.withPasswords ? "with.json" : "without.json");
    Save(path, c.withPasswords);
    ASSERT_EQ(sink.texts.size(), 1);
    EXPECT_TRUE(sink.texts[0].contains(path)) << sink.texts[0].toStdString();

#ifndef Q_OS_WIN  // on Windows the file takes the ACL of the user's own folder
    // On Unix, Qt reports the current user's rights as User bits beside the Owner bits. They are
    // masked out so that exactly owner read and write must remain.
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
    const QByteArray json = Content(path);
    for (const char* held : {"10.1.2.3", "cmnet", "\"on\"", "欢迎使用", "\"message2\":\"\""})
      EXPECT_TRUE(json.contains(held)) << held << "\n" << json.toStdString();
    for (const char* secret : {"mainpw", "apnpw"}) EXPECT_EQ(json.contains(secret), c.withPasswords) << secret;
    EXPECT_TRUE(json.contains("\"account\":\"\"")) << "written empty where a row gives none";

    const OrderCheck check = CheckOrderFiles(Plan(c.planThatSuffices), path, "708219", "COM3");
    ASSERT_TRUE(check.ok()) << check.texts().join('\n').toStdString();
    if (!c.planThatFallsShort.isEmpty()) {
      // The same saved file with a plan that has no password columns: neither source gives the
      // passwords now, so the order must be refused.
      const OrderCheck shortOf = CheckOrderFiles(Plan(c.planThatFallsShort), path, "708219", "COM3");
      EXPECT_EQ(shortOf.code(), programming::kExitFileError);
      for (const char* named : {"缺少密码", "缺少APN密码", "没有包括密码"})
        EXPECT_TRUE(shortOf.texts().join('\n').contains(QString::fromUtf8(named))) << named;
    }

    // Each row on a radio of its own, as the order's ports write them.
    for (const programming::BatchJob& job : check.jobs) {
      SCOPED_TRACE(job.row);
      // A new radio for each row, so nothing read back can be left over from the row before.
      sim::Radio target;
      sim::VirtualLink cable(target);
      programming::Session session(cable, "COM3", {});
      const programming::SessionResult written = session.write(job.values, job.dealerPassword);
      ASSERT_EQ(written.code, programming::kExitOk) << written.message.toStdString();
      // The lists are compared in order. The boot page is judged by this alone, as the read below
      // asks for the main and APN pages only.
      EXPECT_EQ(written.verified, (QList<Page>{page_name::kMain, page_name::kApn, page_name::kBoot}));
      Profile found;
      ASSERT_EQ(session.read({page_name::kMain, page_name::kApn}, job.dealerPassword, found).code, programming::kExitOk);
      EXPECT_EQ(found.pages.value(page_name::kMain).value("ip"), "10.1.2.3");
      // Rows count from 1, so row 2 must hold account 1002.
      EXPECT_EQ(found.pages.value(page_name::kMain).value("account"), QString::number(1000 + job.row));
      EXPECT_EQ(found.pages.value(page_name::kApn).value("name"), "cmnet");
      // Ticked, both radios get the file's "apnpw"; unticked, each gets its own row's value, "a1"
      // for row 1 and "a2" for row 2.
      EXPECT_EQ(found.pages.value(page_name::kApn).value("password"),
                c.withPasswords ? QString("apnpw") : QStringLiteral("a%1").arg(job.row));
    }
  }
}

TEST_F(ProfileSave, ASaveThatCannotBeMadeLeavesNoFileAndSaysWhy) {
  struct Case {
    const char* what;
    std::function<void()> fill;
    QString path;
    QString says;  // empty: nothing is said (cancelled)
  };
  const Case cases[] = {
      {"nothing typed", [] {}, "empty.json", QStringLiteral("窗口中没有")},
      {"only passwords typed, saved without them",
       [this] { In(windows.Form4, "t2")->setText("apnpw"); }, "secret.json",
       QStringLiteral("勾选“包括密码”")},
      {"an address typed in part", [this] {
         In(main, "t1")->setText("10");
         In(main, "t2")->setText("");
       }, "part.json", QStringLiteral("IP地址")},
      {"a folder that is not there", [this] { FillIn(); }, "no/such/folder/x.json",
       QStringLiteral("无法写入文件")},
      {"the dealer cancels", [this] { FillIn(); }, QString(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    sink.texts.clear();
    c.fill();
    // A cancel has to stay an empty path: joined to the folder it would no longer be empty, and
    // Save would treat it as a file chosen.
    const QString path = c.path.isEmpty() ? QString() : dir.filePath(c.path);
    // Unticked in every case, which the password-only case depends on: with its one typed value
    // left out, nothing remains to save.
    Save(path, false);
    if (c.says.isEmpty()) {
      EXPECT_TRUE(sink.texts.isEmpty());
    } else {
      ASSERT_EQ(sink.texts.size(), 1);
      EXPECT_TRUE(sink.texts[0].contains(c.says)) << sink.texts[0].toStdString();
    }
    if (!path.isEmpty()) {
      EXPECT_FALSE(QFile::exists(path));
    }
  }
  // Nothing left behind beside the settings: no temporary file either.
  QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  // The settings are the one file allowed to remain; the listing includes hidden files, so a
  // dot-named temporary would show up here.
  left.removeAll("settings.ini");
  EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

TEST_F(ProfileSave, SavingOverAFileReplacesItWholeAndMakesItTheOwnersAlone) {
  const QString path = dir.filePath("shared.json");
  {
    // The inner block closes this file before the save replaces it.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the new content, so a save that only wrote over the start would leave a tail of
    // x. This holds only while no field name or typed value in the JSON contains an x.
    old.write(QByteArray(4096, 'x'));
  }
  // Opened to group and others before the save, to show that the replaced file's rights are not
  // carried over.
  QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
  FillIn();
  Save(path, false);
  const QByteArray json = Content(path);
  EXPECT_FALSE(json.contains('x')) << json.toStdString();
  // Parsing the whole content also catches leftovers or a cut that the search for x would miss.
  EXPECT_TRUE(std::holds_alternative<Profile>(programming::ProfileFromJson(json)));
#ifndef Q_OS_WIN  // on Windows the file takes the ACL of the user's own folder
  EXPECT_FALSE(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
#endif
}

}  // namespace
}  // namespace pw::test
