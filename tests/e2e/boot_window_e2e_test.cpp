// The boot message window through the real serial stack against the simulated
// radio on a pseudo-terminal, with real waits: Chinese messages go out as cp936,
// come back equal, and a GPS write over the same radio changes what it reads.
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "link/serial_link.h"
#include "windows/boot_window.h"
#include "pages/gps/gps_exchange.h"
#include "sim/pty_radio.h"
#include "support/recording_sink.h"

namespace pw {
namespace {

class BootWindowOverPty : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(pty.start(&error)) << error.toStdString();
    PageContext context;
    context.link = &link;
    context.messages = &messages;
    context.port = [this] { return pty.devicePath(); };
    context.dealerPassword = [] { return QStringLiteral("708219"); };
    form = std::make_unique<TForm6>(context);
    form->show();
  }
  QLineEdit* edit(const char* name) { return form->findChild<QLineEdit*>(name); }
  QPushButton* button(const char* name) { return form->findChild<QPushButton*>(name); }

  sim::PtyRadio pty;
  SerialLink link;
  test::RecordingSink messages;
  std::unique_ptr<TForm6> form;
};

TEST_F(BootWindowOverPty, WritesChineseMessagesReadsThemBackAndSeesAGpsWrite) {
  edit("t1")->setText(QStringLiteral("欢迎使用公网对讲"));  // 16 bytes
  edit("t2")->setText(QStringLiteral("ABC"));
  button("Button1")->click();
  EXPECT_EQ(messages.texts, QStringList{msg::kWriteOk});
  EXPECT_EQ(pty.radio().memory().mid(0x80, 17).toHex(' ').toUpper(),
            QByteArray("10 BB B6 D3 AD CA B9 D3 C3 B9 AB CD F8 B6 D4 BD B2"));

  edit("t1")->clear();
  edit("t2")->clear();
  button("Button2")->click();
  EXPECT_EQ(edit("t1")->text(), QStringLiteral("欢迎使用公网对讲"));
  EXPECT_EQ(edit("t2")->text(), QStringLiteral("ABC"));

  gps::GpsHooks hooks;
  hooks.values = [] {
    return gps::GpsValues{QStringLiteral("708219"), QStringLiteral("1.2.3.4"), QStringLiteral("80"),
                          QStringLiteral("12345"), QStringLiteral("ABC")};
  };
  ASSERT_EQ(gps::WriteGps(link, messages, pty.devicePath(), hooks), Outcome::Ok);
  button("Button2")->click();
  EXPECT_EQ(edit("t1")->text(), QStringLiteral("1.2.3.4,80"));  // the GPS text stands where message 1 was
  EXPECT_EQ(messages.texts,
            (QStringList{msg::kWriteOk, msg::kReadOk, msg::kWriteOk, msg::kReadOk}));
}

}  // namespace
}  // namespace pw
