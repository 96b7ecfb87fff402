// pocwriter-cli writing the main settings with quick timing against the
// pocwriter-radio-sim tool, both as their own processes over a pseudo-terminal,
// beside the same write with the whole waits: the radio must see the same
// commands and end up holding the same bytes.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "sim/radio.h"
#include "support/wait_until.h"

namespace pw {
namespace {

struct Written {
  int code = -1;
  QString err;
  QByteArray log;     // the tool's "> command / < answer" lines
  QByteArray memory;  // what the radio holds afterwards
  qint64 ms = 0;
};

class QuickTimingCli : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(POCWRITER_CLI) || !defined(POCWRITER_RADIO_SIM)
    GTEST_SKIP() << "pocwriter-cli and pocwriter-radio-sim are needed";
#endif
    ASSERT_TRUE(dir.isValid());
  }

  Written write(const QString& timing, const QStringList& radioOptions = {}) {
    Written w;
    const QString image = dir.filePath(QStringLiteral("radio-%1.bin").arg(timing));
    QProcess tool;
#ifdef POCWRITER_RADIO_SIM
    tool.start(QStringLiteral(POCWRITER_RADIO_SIM), QStringList{"--save", image, "--log"} + radioOptions);
#endif
    if (!tool.waitForStarted(10000)) return w;
    while (!tool.canReadLine())
      if (!tool.waitForReadyRead(10000)) return w;
    const QString device = QString::fromLocal8Bit(tool.readLine()).trimmed();
    QFile password(dir.filePath(QStringLiteral("pw")));
    if (!password.open(QIODevice::WriteOnly)) return w;
    password.write("pw1\n");
    password.close();
    password.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) env.insert(QLatin1String(name), dir.path());
    env.remove(QStringLiteral("POCWRITER_HISTORY_URL"));
    cli.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
#ifdef POCWRITER_CLI
    cli.start(QStringLiteral(POCWRITER_CLI),
              {"write", "main", "--port", device, "--ip", "10.0.0.7", "--account", "1001", "--switch", "on",
               "--password-file", password.fileName(),
               "--no-backup", "--history", dir.filePath(QStringLiteral("history-%1.sqlite").arg(++runs)),
               "--timing", timing});
#endif
    cli.closeWriteChannel();
    if (!cli.waitForFinished(60000)) {
      cli.kill();
      cli.waitForFinished();
    }
    w.ms = clock.elapsed();
    w.code = cli.exitCode();
    w.err = QString::fromUtf8(cli.readAllStandardError());
    tool.terminate();
    tool.waitForFinished(10000);
    w.log = tool.readAllStandardError();
    QFile saved(image);
    if (saved.open(QIODevice::ReadOnly)) w.memory = saved.readAll();
    return w;
  }

  QTemporaryDir dir;
  int runs = 0;  // each write has a record of its own: the account goes to a new radio each time
};

TEST_F(QuickTimingCli, WriteMainSendsWhatFixedSendsAndLeavesTheSameBytes) {
  const Written fixed = write(QStringLiteral("fixed"));
  const Written quick = write(QStringLiteral("quick"));
  ASSERT_EQ(fixed.code, 0) << fixed.err.toStdString();
  EXPECT_EQ(quick.code, 0) << quick.err.toStdString();
  EXPECT_EQ(quick.err, fixed.err);
  EXPECT_TRUE(fixed.log.contains("> 57 00 10 31")) << fixed.log.constData();
  EXPECT_EQ(quick.log, fixed.log);
  ASSERT_EQ(fixed.memory.size(), sim::Radio::kMemorySize);
  EXPECT_EQ(quick.memory.toHex(' '), fixed.memory.toHex(' '));
  EXPECT_LT(quick.ms, fixed.ms);
}

// Over the real serial stack, radios that misbehave: quick ends as fixed
// does, with the same commands, message and exit code.
TEST_F(QuickTimingCli, AMisbehavingRadioEndsTheSameWayWithQuickTiming) {
  const struct {
    const char* what;
    QStringList radio;
    int code;
  } cases[] = {
      {"a doubled acknowledgement", {"--double-ack"}, 5},
      {"every second answer late, inside the waits", {"--late-every", "2", "--late-ms", "150"}, 0},
      {"every answer 430 ms after its command", {"--delay", "400"}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Written fixed = write(QStringLiteral("fixed"), c.radio);
    const Written quick = write(QStringLiteral("quick"), c.radio);
    EXPECT_EQ(fixed.code, c.code) << fixed.err.toStdString();
    EXPECT_EQ(quick.code, fixed.code) << quick.err.toStdString();
    EXPECT_EQ(quick.err, fixed.err);
    EXPECT_EQ(quick.log, fixed.log);
    EXPECT_EQ(quick.memory.toHex(' '), fixed.memory.toHex(' '));
  }
}

}  // namespace
}  // namespace pw
