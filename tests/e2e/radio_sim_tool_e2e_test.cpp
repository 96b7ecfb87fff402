// The writer against the pocwriter-radio-sim tool running as its own process.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "e2e_values.h"
#include "link/serial_link.h"
#include "sim/radio.h"
#include "support/help_columns.h"
#include "support/recording_sink.h"
#include "support/wait_until.h"

namespace pw {
namespace {

using test::FixedValues;
using test::SampleMainValues;

// Runs the simulator as a child process and works against it from outside, as a user would. A test
// passes options to start, which returns the device path printed first, or an empty string if none
// came. That path goes to WriteMain or ReadMain with the fixture's link and message sink. Results
// are judged by outcome, messages, exit code, standard error and image files in the temporary
// directory. An exit code means something only once the process has finished, so ended comes
// before it.
class RadioSimTool : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef POCWRITER_RADIO_SIM
    // The skip returns from SetUp and keeps the test body from running. TearDown still runs and
    // finds no process to kill.
    GTEST_SKIP() << "the tool is not built on this platform";
#endif
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    // A failed ASSERT leaves the test early with the tool still running. It is killed and waited
    // for here, so that no process outlives its test.
    if (tool.state() != QProcess::NotRunning) {
      tool.kill();
      tool.waitForFinished();
    }
  }
  // Starts the tool and returns the device path it prints first.
  QString start(const QStringList& args) {
#ifdef POCWRITER_RADIO_SIM
    tool.start(QStringLiteral(POCWRITER_RADIO_SIM), args);
#endif
    if (!tool.waitForStarted(10000)) return QString();
    // Output may arrive in pieces, so this waits until a whole line is buffered. The limit of 10
    // seconds holds for each wait, not for the sum. A tool that ends without printing a line makes
    // the wait fail, which gives the empty string.
    while (!tool.canReadLine())
      if (!tool.waitForReadyRead(10000)) return QString();
    return QString::fromLocal8Bit(tool.readLine()).trimmed();
  }
  // QProcess answers false when the process had already ended.
  bool ended() { return tool.state() == QProcess::NotRunning || tool.waitForFinished(10000); }
  QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  QTemporaryDir dir;
  QProcess tool;
  SerialLink link;
  test::RecordingSink messages;
};

TEST_F(RadioSimTool, WriteIsSavedToTheImageWhenTheToolIsStopped) {
  const QString device = start({"--password", "123456", "--save", file("radio.bin"), "--log"});
  ASSERT_FALSE(device.isEmpty()) << tool.readAllStandardError().toStdString();

  const auto values = SampleMainValues(QStringLiteral("123456"));
  EXPECT_EQ(mainpage::WriteMain(link, messages, device, FixedValues(values)), Outcome::Ok);
  EXPECT_EQ(messages.texts, QStringList{msg::kWriteOk});

  tool.terminate();
  // The image may be read only after the process has ended, since the tool is asked to save it on
  // being stopped.
  ASSERT_TRUE(ended());
  EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tool.exitCode(), 0);
  EXPECT_TRUE(tool.readAllStandardError().contains("> 52 4B 4D 42 5F 44 52 58 31 32 33 34 35 36\n< 06"));

  QFile image(file("radio.bin"));
  ASSERT_TRUE(image.open(QIODevice::ReadOnly));
  const QByteArray memory = image.readAll();
  ASSERT_EQ(memory.size(), sim::Radio::kMemorySize);
  // Only the 49 bytes of the main page are compared. Spaced hex makes a mismatch readable in the
  // test's output.
  EXPECT_EQ(memory.mid(mainpage::kRegionAddress, 49).toHex(' '),
            mainpage::MainWriteData(values).toHex(' '));
}

TEST_F(RadioSimTool, ReadShowsTheLoadedImage) {
  sim::Radio prepared;
  const auto values = SampleMainValues();
  // The image keeps its size only while MainWriteData returns exactly 49 bytes; another length
  // would shift all that follows the region.
  prepared.memory().replace(mainpage::kRegionAddress, 49, mainpage::MainWriteData(values));
  QFile image(file("loaded.bin"));
  ASSERT_TRUE(image.open(QIODevice::WriteOnly));
  image.write(prepared.memory());
  // Closing flushes the buffered bytes, so the file is complete before the tool loads it.
  image.close();

  const QString device = start({"--load", file("loaded.bin")});
  ASSERT_FALSE(device.isEmpty()) << tool.readAllStandardError().toStdString();
  mainpage::MainDisplay shown;
  EXPECT_EQ(mainpage::ReadMain(link, messages, device, FixedValues(values, &shown)), Outcome::Ok);
  EXPECT_EQ(messages.texts, QStringList{msg::kReadOk});
  EXPECT_EQ(shown.ip, values.ip);
  EXPECT_EQ(shown.account, values.account);
}

TEST_F(RadioSimTool, HangingUpEndsTheToolAndTheExchange) {
  const QString device = start({"--hangup-after", "0"});
  ASSERT_FALSE(device.isEmpty()) << tool.readAllStandardError().toStdString();
  const Outcome outcome =
      mainpage::WriteMain(link, messages, device, FixedValues(SampleMainValues()));
  // The line's hang-up ends the exchange as the cable's failure. Should it
  // come too late for the attempt, the next attempt cannot open the device;
  // tests running beside this one may have been given the same
  // pseudo-terminal number meanwhile, and that attempt then reaches a
  // stranger that refuses the login.
  if (outcome == Outcome::LoginFailed) {
    EXPECT_EQ(messages.texts, QStringList{msg::kLoginFailed});
  } else {
    EXPECT_EQ(outcome, Outcome::PortError);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0] == msg::kLinkLost || messages.texts[0] == msg::kPortInUse)
        << messages.texts[0].toStdString();
  }
  ASSERT_TRUE(ended());
  EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tool.exitCode(), 0);
}

TEST_F(RadioSimTool, RefusesAnImageOfTheWrongSize) {
  QFile image(file("short.bin"));
  ASSERT_TRUE(image.open(QIODevice::WriteOnly));
  image.write(QByteArray(255, '\xFF'));
  image.close();
  // The refusing tool prints no device path, so start returns an empty string. Code 2 then tells
  // the refusal from the 0 of a normal end.
  EXPECT_TRUE(start({"--load", file("short.bin")}).isEmpty());
  ASSERT_TRUE(ended());
  EXPECT_EQ(tool.exitCode(), 2);
}

// Radios come and go on one cable: the terminal stays, what answers on it changes.
TEST_F(RadioSimTool, RadiosSwappedFromStandardInputAnswerOnTheSameTerminal) {
  const QString device = start({"--silent", "--switch-stdin"});
  ASSERT_FALSE(device.isEmpty()) << tool.readAllStandardError().toStdString();
  // The login, then a read of the account's first bytes: what answers, in hex.
  const auto ask = [&] {
    link.setDeviceName(device);
    link.open();
    link.clearReply();
    link.write(QByteArrayLiteral("RKMB_DRX708219"));
    link.pumpDelay(300);
    QByteArray answered = link.replyHex() + ' ';
    link.clearReply();
    link.write(QByteArray::fromHex("52001004"));
    link.pumpDelay(300);
    answered += link.replyHex();
    link.close();
    return answered;
  };
  const auto swap = [&](const char* line) {
    tool.write(line);
    ASSERT_TRUE(tool.waitForBytesWritten(5000));
    link.pumpDelay(200);  // the tool reads it in its own time
  };
  EXPECT_EQ(ask(), " ") << "no radio on the cable yet";
  swap("new\n");
  EXPECT_EQ(ask(), "06 52001004FFFFFFFF");
  link.setDeviceName(device);
  link.open();
  link.write(QByteArrayLiteral("RKMB_DRX708219"));
  link.pumpDelay(300);
  link.write(QByteArray::fromHex("5700100403414243"));
  link.pumpDelay(300);
  link.close();
  EXPECT_EQ(ask(), "06 5200100403414243");
  swap("off\n");
  EXPECT_EQ(ask(), " ") << "the radio was taken away";
  // The next radio is a new one: nothing of the one before.
  swap("new\n");
  EXPECT_EQ(ask(), "06 52001004FFFFFFFF");
}

// The tool's help speaks Chinese like the rest, in columns a terminal shows lined up.
TEST_F(RadioSimTool, HelpIsChineseAndLinedUp) {
#ifdef POCWRITER_RADIO_SIM
  // Started directly, because start would consume the first line, which is checked below.
  tool.start(QStringLiteral(POCWRITER_RADIO_SIM), {QStringLiteral("--help")});
#endif
  ASSERT_TRUE(tool.waitForFinished(10000));
  EXPECT_EQ(tool.exitCode(), 0);
  const QString help = QString::fromLocal8Bit(tool.readAllStandardOutput());
  EXPECT_TRUE(help.startsWith(QStringLiteral("用法: pocwriter-radio-sim [选项]"))) << help.toStdString();
  for (const char* english : {"Usage", "Options:", "Displays", "FILE", "<MS>"})
    EXPECT_FALSE(help.contains(QLatin1String(english))) << english;
  const test::HelpColumns m = test::MeasureHelp(help);
  EXPECT_GT(m.rows, 10);
  // A single entry means that the descriptions all begin at the same display column.
  EXPECT_EQ(m.descriptionColumns.size(), 1u) << help.toStdString();
}

}  // namespace
}  // namespace pw
