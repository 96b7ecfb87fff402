// The three programs as a user runs them: their version, help without a
// display, and the simulated radio's path for scripts that start it in the background.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "pocwriter_version.h"
#include "support/wait_until.h"

namespace pw {
namespace {

// The code stays -1 unless the program exited by itself, so a crash or a timeout can't pass for
// exit code 0 or 1.
struct Finished {
  int code = -1;
  QString out, err;
};

// Runs a program without any display, as on a console or under help2man.
Finished RunWithoutDisplay(const QString& program, const QStringList& args) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // QT_QPA_PLATFORM goes too: a value such as "offscreen" would let a GUI program start without a
  // display and hide what is tested here.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  Finished run;
  // Also false when the program could not be started. The second wait collects the killed process
  // before `p` is destroyed, and the caller gets -1 with empty output.
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
    return run;
  }
  run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = QString::fromUtf8(p.readAllStandardOutput());
  run.err = QString::fromUtf8(p.readAllStandardError());
  return run;
}

TEST(Programs, EachAnswersVersionAndHelpWithoutADisplay) {
#if defined(POCWRITER_APP) && defined(POCWRITER_CLI) && defined(POCWRITER_RADIO_SIM)
  const struct {
    const char* program;
    const char* name;
  } programs[] = {{POCWRITER_APP, "pocwriter"},
                  {POCWRITER_CLI, "pocwriter-cli"},
                  {POCWRITER_RADIO_SIM, "pocwriter-radio-sim"}};
  for (const auto& p : programs) {
    SCOPED_TRACE(p.name);
    const Finished version = RunWithoutDisplay(QString::fromLocal8Bit(p.program), {"--version"});
    EXPECT_EQ(version.code, 0) << version.err.toStdString();
    // The whole output is compared, so one extra line on stdout fails the test.
    EXPECT_EQ(version.out, QStringLiteral("%1 %2\n").arg(QLatin1String(p.name), POCWRITER_VERSION));

    const Finished help = RunWithoutDisplay(QString::fromLocal8Bit(p.program), {"--help"});
    EXPECT_EQ(help.code, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains("--version")) << help.out.toStdString();
  }
  // A Qt GUI application that finds no display aborts, which would show here as -1; an exit code
  // of 1 means the option was refused before that.
  const Finished wrong = RunWithoutDisplay(QStringLiteral(POCWRITER_APP), {"--no-such-option"});
  EXPECT_EQ(wrong.code, 1) << "refused on the console, not aborted for want of a display";
  EXPECT_TRUE(wrong.err.contains("no-such-option")) << wrong.err.toStdString();
#else
  GTEST_SKIP() << "the programs are not all built on this platform";
#endif
}

TEST(Programs, SimulatedRadioWritesItsPathForBackgroundScripts) {
#ifdef POCWRITER_RADIO_SIM
  QTemporaryDir dir;
  const QString pathFile = dir.filePath(QStringLiteral("radio.path"));
  QProcess sim;
  sim.start(QStringLiteral(POCWRITER_RADIO_SIM), {"--path-file", pathFile});
  ASSERT_TRUE(sim.waitForStarted(10000));
  // A started process may not have written its file yet. A missing file has size 0, so this waits
  // for both its creation and its first bytes.
  ASSERT_TRUE(test::WaitUntil([&] { return QFile(pathFile).size() > 0; }, 10000));
  QFile file(pathFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString written = QString::fromLocal8Bit(file.readAll()).trimmed();
  // Waits for a complete line, so that readLine() can't return half a path. The first line on
  // stdout must name the same path as the file.
  ASSERT_TRUE(test::WaitUntil([&] { return sim.canReadLine(); }, 10000));
  EXPECT_EQ(written, QString::fromLocal8Bit(sim.readLine()).trimmed());
  // Checked before terminate(), while the tool is still running.
  EXPECT_TRUE(QFile::exists(written));
  sim.terminate();
  EXPECT_TRUE(sim.waitForFinished(10000));
#else
  GTEST_SKIP() << "the tool is not built on this platform";
#endif
}

}  // namespace
}  // namespace pw
