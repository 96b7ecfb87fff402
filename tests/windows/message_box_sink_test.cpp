// The production message box: titled "写码", one button reading "确定", modal.
#include "windows/message_box_sink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace pw {
namespace {

TEST(MessageBoxSink, ShowsAModalBoxTitledWithTheApplicationAndOneOkButton) {
  QString title, text;
  QStringList buttons;
  bool modal = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    modal = box->isModal();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    box->buttons().first()->click();
  });
  MessageBoxSink sink;
  sink.show(QStringLiteral("写入成功!"));  // returns once the box is closed
  EXPECT_EQ(title, "写码");
  EXPECT_EQ(text, "写入成功!");
  EXPECT_TRUE(modal);
  EXPECT_EQ(buttons, QStringList{"确定"});
}

}  // namespace
}  // namespace pw
