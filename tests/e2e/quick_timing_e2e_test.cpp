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

  Written write(const QString& timing) {
    Written w;
    const QString image = dir.filePath(QStringLiteral("radio-%1.bin").arg(timing));
    QProcess tool;
#ifdef POCWRITER_RADIO_SIM
    tool.start(QStringLiteral(POCWRITER_RADIO_SIM), {"--save", image, "--log"});
#endif
    if (!tool.waitForStarted(10000)) return w;
    while (!tool.canReadLine())
      if (!tool.waitForReadyRead(10000)) return w;
    const QString device = QString::fromLocal8Bit(tool.readLine()).trimmed();
    QFile password(dir.filePath(QStringLiteral("pw")));
    if (!password.open(QIODevice::WriteOnly)) return w;
    password.write("pw1\n");
    password.close();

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
               "--no-backup", "--history", dir.filePath(QStringLiteral("history-%1.sqlite").arg(timing)),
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

}  // namespace
}  // namespace pw
