// The program's one message box: titled "写码", one button reading "确定",
// modal, over the window it is given or else the active one.
#include "windows/message_box_sink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace pw {
namespace {

struct SeenBox {
  QString title, text;
  QStringList buttons;
  bool modal = false;
  QWidget* parent = nullptr;
  int width = 0, minimumWidth = 0;
};

// Runs `show`, which returns once the box is closed, and closes the box.
SeenBox Seen(const std::function<void()>& show) {
  SeenBox seen;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.modal = box->isModal();
    seen.parent = box->parentWidget();
    seen.width = box->width();
    seen.minimumWidth = MessageBoxMinimumWidth(*box);
    for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
    box->buttons().first()->click();
  });
  show();
  return seen;
}

TEST(MessageBoxSink, ShowsAModalBoxTitledWithTheApplicationAndOneOkButton) {
  MessageBoxSink sink;
  const SeenBox seen = Seen([&] { sink.show(QStringLiteral("写入成功!")); });
  EXPECT_EQ(seen.title, "写码");
  EXPECT_EQ(seen.text, "写入成功!");
  EXPECT_TRUE(seen.modal);
  EXPECT_EQ(seen.buttons, QStringList{"确定"});
}

TEST(MessageBoxSink, TheBoxGivenAWindowSitsOverIt) {
  QWidget window;
  const SeenBox seen = Seen([&] { ShowMessageBox(QStringLiteral("不能为空!"), &window); });
  EXPECT_EQ(seen.parent, &window);
  EXPECT_EQ(seen.title, "写码");
  EXPECT_EQ(seen.text, "不能为空!");
  EXPECT_TRUE(seen.modal);
  EXPECT_EQ(seen.buttons, QStringList{"确定"});
}

// Qt makes a box for a short message only as wide as its text and the title's
// letters, which left the title bar no room to show "写码".
TEST(MessageBoxSink, AShortMessageStillShowsTheWholeTitle) {
  for (const char* text : {"写入成功!", "读取成功!", "修改成功!"}) {
    const SeenBox seen = Seen([&] { ShowMessageBox(QString::fromUtf8(text)); });
    EXPECT_GE(seen.width, seen.minimumWidth) << text;
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    EXPECT_GE(seen.minimumWidth, title.horizontalAdvance(kMessageTitle) + 4 * 24) << "the title beside icon and buttons";
  }
}

}  // namespace
}  // namespace pw
