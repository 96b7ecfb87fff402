// The six windows: created once, in order, the main one first and alone shown.
#include "app/app_windows.h"

#include <QDialog>

#include "windows/apn_window.h"
#include "windows/boot_window.h"
#include "windows/company_window.h"
#include "windows/dealer_window.h"
#include "windows/gps_window.h"

#include "main_window_fixture.h"

namespace pw::test {
namespace {

TEST_F(MainWindowTest, SixWindowsAreCreatedInOrderAndOnlyTheMainOneIsShown) {
  QStringList order;
  // The callback is handed the windows as they are made, so the list checks their order as well as
  // their number. className() includes the namespace.
  const AppWindows windows =
      CreateWindows(Services(), [&](QWidget* w) { order << w->metaObject()->className(); });
  EXPECT_EQ(order, (QStringList{"pw::TForm1", "pw::TForm2", "pw::TForm3", "pw::TForm4",
                                "pw::TForm5", "pw::TForm6"}));

  EXPECT_EQ(windows.Form2->windowTitle(), "经销商密码修改");
  EXPECT_EQ(windows.Form3->windowTitle(), "备注");
  EXPECT_EQ(windows.Form4->windowTitle(), "APN设置");
  EXPECT_EQ(windows.Form5->windowTitle(), "GPS设置");
  EXPECT_EQ(windows.Form6->windowTitle(), "开机信息设置");

  windows.Form1->show();
  EXPECT_TRUE(windows.Form1->isVisible());
  // Showing Form1 must not bring the others up with it. isWindow() is checked too, since a widget
  // that was a mere child control of the main window could also be hidden here, yet would open
  // inside it.
  for (QWidget* other : std::initializer_list<QWidget*>{windows.Form2, windows.Form3, windows.Form4,
                                                        windows.Form5, windows.Form6}) {
    EXPECT_TRUE(other->isWindow());
    EXPECT_FALSE(other->isVisible()) << other->metaObject()->className();
  }
}

}  // namespace
}  // namespace pw::test
