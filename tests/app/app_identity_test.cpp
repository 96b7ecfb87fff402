// The desktop's ASCII name for the program, and the title the user reads.
#include "app/app_identity.h"

#include <QGuiApplication>

#include "app/app_windows.h"
#include "app/start_options.h"
#include "windows/apn_window.h"
#include "windows/boot_window.h"
#include "windows/dealer_window.h"
#include "main_window_fixture.h"
#include "pocwriter_version.h"

namespace pw::test {
namespace {

TEST_F(MainWindowTest, DesktopSeesAsciiNameWhileCaptionsStayAsDesigned) {
  const QString previousName = QCoreApplication::applicationName();
  app::SetApplicationIdentity();
  // X11 takes the window class from the application name, Wayland the
  // application id from the desktop file name: both must match pocwriter.desktop.
  EXPECT_EQ(QCoreApplication::applicationName(), "pocwriter");
  EXPECT_EQ(QGuiApplication::desktopFileName(), "pocwriter");
  EXPECT_EQ(QCoreApplication::applicationVersion(), POCWRITER_VERSION);

  const AppWindows windows = CreateWindows(Services());
  app::ShowApplicationTitle(*windows.Form1);
  EXPECT_EQ(windows.Form1->windowTitle(), "写码");
  EXPECT_EQ(windows.Form2->windowTitle(), "经销商密码修改");
  EXPECT_EQ(windows.Form4->windowTitle(), "APN设置");
  EXPECT_EQ(windows.Form6->windowTitle(), "开机信息设置");

  // A caption the main window was given (the company name) stays.
  windows.Form1->setWindowTitle("某某公司");
  app::ShowApplicationTitle(*windows.Form1);
  EXPECT_EQ(windows.Form1->windowTitle(), "某某公司");
  QCoreApplication::setApplicationName(previousName);
}

TEST(StartOptionsWithoutWindows, TextAnswersNeedNoDisplay) {
  const struct {
    QStringList args;
    bool answered;
  } cases[] = {
      {{"pocwriter"}, false},
      {{"pocwriter", "--demo", "--extra-port", "/dev/pts/3"}, false},
      {{"pocwriter", "--help"}, true},
      {{"pocwriter", "-h"}, true},
      {{"pocwriter", "--help-all"}, true},
      {{"pocwriter", "--version"}, true},
      {{"pocwriter", "-v"}, true},
      {{"pocwriter", "--demo", "--version"}, true},
      {{"pocwriter", "--no-such-option"}, true},
      {{"pocwriter", "--extra-port"}, true},  // missing value
      {{"pocwriter", "--batch", "order.csv", "--profile", "p.json", "--extra-port", "/dev/pts/3"}, false},
      {{"pocwriter", "--batch"}, true},  // missing value
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::AnsweredWithoutWindows(c.args), c.answered) << c.args.join(' ').toStdString();
}

}  // namespace
}  // namespace pw::test
