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

}  // namespace
}  // namespace pw
