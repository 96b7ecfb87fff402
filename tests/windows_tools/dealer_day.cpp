// A dealer's day on a real COM port, in one run of the program: pocwriter's
// own windows on the services the program makes (the Win32 serial line,
// message boxes answered as they come, the record in a SQLite file), against
// the simulated radio that scripts/test-windows.sh puts behind the port
// POCWRITER_TEST_COM under Wine. The lines written to the file
// POCWRITER_TEST_RADIO_SWITCH reach that simulator (--switch-stdin): "off"
// takes the radio away, "new" puts the next one on the cable.
//
// The tests run in order and share the one process, as a day does: many
// replies on the serial line and then a library with thread-local storage
// loaded; 50 writes and reads in the main window; 20 radios in "批量编程";
// the settings windows one after another. A crash or a stall ends the
// program at once with its stack (crash_report.h).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "app/app_windows.h"
#include "app/program_services.h"
#include "app/qt_print.h"
#include "crash_report.h"
#include "link/messages.h"
#include "link/protocol.h"
#include "link/serial_link.h"
#include "pages/dealer/dealer_region.h"
#include "windows/station_window.h"

namespace pw::test {
namespace {

constexpr char kDealerPassword[] = "708219";

QString Env(const char* name) { return qEnvironmentVariable(name); }

// The libraries loaded from outside the Windows folder: the program's own,
// Qt's and their plugins. A program that loads none of them while it talks
// to the radio does not depend on how safely the system loads one there.
QStringList OwnLibraries() {
  HMODULE modules[1024];
  DWORD size = 0;
  if (!EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &size)) return {QStringLiteral("?")};
  wchar_t folder[MAX_PATH];
  const QString windows = QString::fromWCharArray(folder, int(GetWindowsDirectoryW(folder, MAX_PATH)));
  QStringList own;
  for (DWORD i = 0; i < size / sizeof(HMODULE) && i < std::size(modules); ++i) {
    wchar_t path[MAX_PATH];
    const QString name = QString::fromWCharArray(path, int(GetModuleFileNameW(modules[i], path, MAX_PATH)));
    if (!name.startsWith(windows, Qt::CaseInsensitive)) own << name;
  }
  own.sort(Qt::CaseInsensitive);
  return own;
}

QStringList LoadedSince(const QStringList& before) {
  QStringList loaded;
  for (const QString& library : OwnLibraries())
    if (!before.contains(library, Qt::CaseInsensitive)) loaded << library;
  return loaded;
}

// Waits while events are processed, until `done` holds or `ms` have passed.
bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QTest::qWait(20);
  }
  return true;
}

// The dealer at the desk: every message box is read and its "确定" clicked
// as soon as it is up.
class Dealer : public QObject {
 public:
  Dealer() {
    connect(&look_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      said_ << box->text();
      Progress();
      // As a click does it. QTest's own clicks pause for the double-click
      // interval after each one: a day's worth of boxes would take minutes more.
      box->button(QMessageBox::Ok)->click();
    });
    look_.start(50);
  }
  // What the boxes said since the last call.
  QStringList said() { return std::exchange(said_, {}); }

 private:
  QTimer look_;
  QStringList said_;
};

// The simulator's radio switch.
void Switch(const char* line) {
  QFile file(Env("POCWRITER_TEST_RADIO_SWITCH"));
  ASSERT_TRUE(file.open(QIODevice::Append)) << file.fileName().toStdString();
  file.write(line);
  file.write("\n");
}

class DealerDay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    settings_ = new QSettings(dir_->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    settings_->setValue(QStringLiteral("history/url"), dir_->filePath(QStringLiteral("history.sqlite")));
    parts_ = new app::ProgramServices(*settings_, {});
    windows_ = new AppWindows(CreateWindows(parts_->services()));
    TForm1* main = windows_->Form1.get();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    parts_->afterFirstPaint();
    atStart_ = new QStringList(OwnLibraries());
    // The port as the dealer picks it from the list.
    auto* ports = main->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    ASSERT_TRUE(WaitFor([&] { return ports->findText(Env("POCWRITER_TEST_COM")) >= 0; }, 10000));
    ports->setCurrentIndex(ports->findText(Env("POCWRITER_TEST_COM")));
  }
  static void TearDownTestSuite() {
    delete atStart_;
    delete windows_;
    delete parts_;
    delete settings_;
    delete dir_;
  }

  static TForm1& Main() { return *windows_->Form1; }
  template <typename T = QLineEdit>
  static T* Find(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Clicks as the dealer does; the exchange and its message box run inside.
  static void Click(QWidget* window, const char* button) { Find<QPushButton>(window, button)->click(); }

  Dealer dealer;

  static QTemporaryDir* dir_;
  static QSettings* settings_;
  static app::ProgramServices* parts_;
  static AppWindows* windows_;
  // What was loaded once the main window was up, before any exchange.
  static QStringList* atStart_;
};

QTemporaryDir* DealerDay::dir_ = nullptr;
QSettings* DealerDay::settings_ = nullptr;
app::ProgramServices* DealerDay::parts_ = nullptr;
AppWindows* DealerDay::windows_ = nullptr;
QStringList* DealerDay::atStart_ = nullptr;

// Each wait of the serial line is one pending read; a library that comes
// after many of them gets its thread-local slot in every thread there is.
TEST_F(DealerDay, ALibraryLoadedAfterManyRepliesOnTheSerialLineStartsAndTheLineGoesOn) {
  SerialLink link;
  link.setDeviceName(ResolvePortName(Env("POCWRITER_TEST_COM")));
  Protocol protocol(link);
  protocol.setTiming(Timing::Quick);
  const auto readMain = [&] {
    EXPECT_TRUE(protocol.EnterProgrammingMode(kDealerPassword, {}));
    EXPECT_EQ(protocol.ReadFrame(0x0010, 64, 600).size(), (4 + 64) * 2);
    link.close();
    Progress();
  };
  for (int i = 0; i < 30; ++i) readMain();

  HMODULE library = LoadLibraryW(L"tls_probe.dll");
  ASSERT_NE(library, nullptr) << GetLastError();
  const auto calls = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(library, "tls_probe_calls")));
  ASSERT_NE(calls, nullptr);
  EXPECT_EQ(calls(), 1);
  EXPECT_EQ(calls(), 2);

  for (int i = 0; i < 5; ++i) readMain();
  FreeLibrary(library);
}

TEST_F(DealerDay, FiftyWritesAndReadsInARowInTheMainWindow) {
  TForm1& main = Main();
  const char* ip[] = {"t1", "t2", "t3", "t4"};
  const char* numbers[] = {"192", "168", "1", "10"};
  for (int i = 0; i < 4; ++i) Find(&main, ip[i])->setText(numbers[i]);
  Find(&main, "t5")->setText(QStringLiteral("1001"));
  Find(&main, "t6")->setText(QStringLiteral("abc123"));
  Find<QRadioButton>(&main, "RadioButton1")->setChecked(true);

  for (int i = 1; i <= 50; ++i) {
    Click(&main, "Button1");
    ASSERT_EQ(dealer.said(), QStringList{msg::kWriteOk}) << "write " << i;
    Click(&main, "Button2");
    ASSERT_EQ(dealer.said(), QStringList{msg::kReadOk}) << "read " << i;
    EXPECT_EQ(Find(&main, "t5")->text(), QStringLiteral("1001"));
  }
  EXPECT_EQ(parts_->services().record->failure(), QString()) << "every exchange was recorded";
  EXPECT_EQ(LoadedSince(*atStart_), QStringList{}) << "the record's driver among them";
}

TEST_F(DealerDay, TwentyRadiosOneAfterAnotherInBatchProgramming) {
  constexpr int kRadios = 20;
  QFile plan(dir_->filePath(QStringLiteral("order.csv")));
  ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
  plan.write("account,password\n");
  for (int i = 1; i <= kRadios; ++i) plan.write(QStringLiteral("%1,p%2\n").arg(3000 + i).arg(i).toLatin1());
  plan.close();
  QFile profile(dir_->filePath(QStringLiteral("shop.json")));
  ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
  profile.write(R"({"format": "pocwriter-profile", "version": 1, "main": {"ip": "10.0.0.1", "switch": "on"}})");
  profile.close();

  Switch("new");
  auto* window = qobject_cast<StationWindow*>(Main().ShowStation());
  ASSERT_NE(window, nullptr);
  window->setPlan(QDir::toNativeSeparators(plan.fileName()), QDir::toNativeSeparators(profile.fileName()));
  auto* ports = window->findChild<QListWidget*>();
  ASSERT_NE(ports, nullptr);
  for (int i = 0; i < ports->count(); ++i)
    ports->item(i)->setCheckState(ports->item(i)->text().startsWith(Env("POCWRITER_TEST_COM")) ? Qt::Checked
                                                                                               : Qt::Unchecked);
  ASSERT_EQ(window->chosenPorts(), QStringList{Env("POCWRITER_TEST_COM")});
  window->start();
  ASSERT_TRUE(window->running()) << dealer.said().join('\n').toStdString();

  // Each radio done is taken off its cable and the next one put on, as a
  // dealer does it: a moment for the tile, a moment between radios.
  for (int done = 1; done <= kRadios; ++done) {
    ASSERT_TRUE(WaitFor([&] { return window->board() && window->board()->verifiedSinceStart() >= done; }, 60000))
        << "radio " << done << ": " << window->countsText().toStdString();
    Progress();
    QTest::qWait(300);
    Switch("off");
    QTest::qWait(400);
    if (done < kRadios) Switch("new");
  }
  ASSERT_TRUE(WaitFor([&] { return !window->running(); }, 60000)) << "the order ends once every row is done";
  EXPECT_TRUE(window->countsText().contains(QStringLiteral("完成 %1，剩余 0，失败 0").arg(kRadios)))
      << window->countsText().toStdString();
  EXPECT_EQ(dealer.said(), QStringList{});
  window->close();
}

// Each settings window from its button in the main window: written, read
// back, closed, the next one opened. The dealer password goes to another
// one, which the main window then logs in with, and back, so that the day
// ends with the radio's own.
TEST_F(DealerDay, TheSettingsWindowsOneAfterAnother) {
  Switch("new");
  struct Step {
    const char* button;  // in the main window
    std::function<void(QDialog&)> work;
  };
  const auto fill = [](QDialog& w, const char* name, const QString& text) { Find(&w, name)->setText(text); };
  const auto dealerPassword = [&](const QString& from, const QString& to) {
    return [=](QDialog& w) {
      fill(w, "Edit1", from);
      fill(w, "Edit2", to);
      Click(&w, "Button1");
      EXPECT_EQ(dealer.said(), QStringList{dealer::kChangeOk});
      Find(&Main(), "Edit1")->setText(to);
    };
  };
  const auto writeAndRead = [&](const QString& first, const QString& second) {
    return [=](QDialog& w) {
      fill(w, "t1", first);
      fill(w, "t2", second);
      Click(&w, "Button1");
      EXPECT_EQ(dealer.said(), QStringList{msg::kWriteOk});
      fill(w, "t1", QString());
      fill(w, "t2", QString());
      Click(&w, "Button2");
      EXPECT_EQ(dealer.said(), QStringList{msg::kReadOk});
      EXPECT_EQ(Find(&w, "t1")->text(), first);
      EXPECT_EQ(Find(&w, "t2")->text(), second);
    };
  };
  const Step steps[] = {
      {"Button5", writeAndRead(QStringLiteral("cmnet"), QStringLiteral("apn2024"))},
      {"Button7", writeAndRead(QStringLiteral("欢迎使用"), QStringLiteral("公网对讲"))},
      {"Button4", dealerPassword(QString::fromLatin1(kDealerPassword), QStringLiteral("135790"))},
      {"Button5", writeAndRead(QStringLiteral("cmwap"), QStringLiteral("pw2"))},
      {"Button4", dealerPassword(QStringLiteral("135790"), QString::fromLatin1(kDealerPassword))},
  };
  for (const Step& step : steps) {
    bool worked = false;
    // The window runs modally inside the click; the dealer works in it there.
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (w) {
        step.work(*w);
        worked = true;
        w->reject();
      }
    });
    Click(&Main(), step.button);
    EXPECT_TRUE(worked) << step.button;
    Progress();
  }
  EXPECT_EQ(LoadedSince(*atStart_), QStringList{});
}

}  // namespace
}  // namespace pw::test

int main(int argc, char** argv) {
  pw::test::InstallCrashReport(90);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("POCWRITER_TEST_COM") || qEnvironmentVariableIsEmpty("POCWRITER_TEST_RADIO_SWITCH")) {
    std::fputs("dealer_day: POCWRITER_TEST_COM and POCWRITER_TEST_RADIO_SWITCH name the radio's port and switch\n",
               stderr);
    return 2;
  }
  const int failed = RUN_ALL_TESTS();
  // As the other test programs end under Wine (tests/support/test_main.cpp).
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), UINT(failed));
  return failed;
}
