// batch --watch through the real serial stack: three cables (stable names, as
// /dev/serial/by-path/… gives them) whose radios are plugged in one after
// another while the station runs, in real time. Until its radio is there a
// cable's name leads nowhere; each radio gets one row.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli_fixture.h"
#include "link/serial_link.h"
#include "record/record.h"
#include "sim/pty_radio.h"

namespace pw::cli::test {
namespace {

TEST(WatchOverPseudoTerminals, RadiosPluggedInOneAfterAnotherGetOneRowEach) {
#ifdef Q_OS_WIN
  GTEST_SKIP() << "the simulated radio needs pseudo-terminals";
#endif
  sim::PtyRadio radios[3];
  Cli cli;
  QStringList cables;
  for (int i = 0; i < 3; ++i) {
    QString error;
    ASSERT_TRUE(radios[i].start(&error)) << error.toStdString();
    cables.append(cli.Path(QStringLiteral("cable%1").arg(i)));
  }
  // The first radio is there from the start, the others come later.
  const auto plugIn = [&](int i) { QFile::link(radios[i].devicePath(), cables[i]); };
  plugIn(0);
  QTimer::singleShot(1500, [&] { plugIn(1); });
  QTimer::singleShot(3000, [&] { plugIn(2); });

  const QString plan = cli.File("plan.csv", "ip,account,password,switch\n10.0.0.1,a1,p1,on\n10.0.0.2,a2,p2,on\n"
                                            "10.0.0.3,a3,p3,on\n");
  int settingsFrames[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    QObject::connect(&radios[i], &sim::PtyRadio::commandHandled, [&settingsFrames, i](const QByteArray& command) {
      if (command.startsWith('W')) ++settingsFrames[i];
    });
  const LinkFactory serial = [](const QString&) { return std::make_unique<SerialLink>(); };
  EXPECT_EQ(RunCli({"batch", plan, "--ports", cables.join(','), "--watch"}, cli.io, serial), kExitOk)
      << cli.io.stderrText.toStdString();

  QSet<QString> accounts;
  for (int i = 0; i < 3; ++i) {
    const QByteArray account = radios[i].radio().memory().mid(0x20, 3);
    ASSERT_EQ(account[0], 2) << "radio " << i << " got no row";
    accounts.insert(QString::fromLatin1(account.mid(1)));
    EXPECT_EQ(settingsFrames[i], 1) << "radio " << i << " was not written exactly once";
  }
  EXPECT_EQ(accounts, (QSet<QString>{"a1", "a2", "a3"}));
  EXPECT_TRUE(cli.io.stderrText.contains("完成 3，剩余 0")) << cli.io.stderrText.toStdString();
}

// With --scan, the labels read go to the radios in the order they were
// found, whichever cable each is on: the radio plugged in second into the
// third cable gets the second label.
TEST(WatchOverPseudoTerminals, LabelsGoToTheRadiosInTheOrderTheyWereFound) {
#ifdef Q_OS_WIN
  GTEST_SKIP() << "the simulated radio needs pseudo-terminals";
#endif
  if (!record::RecordAvailable()) GTEST_SKIP() << "this build keeps no record";
  sim::PtyRadio radios[3];
  Cli cli;
  cli.io.recordPath = cli.Path(QStringLiteral("record/history.sqlite"));
  QStringList cables;
  for (int i = 0; i < 3; ++i) {
    QString error;
    ASSERT_TRUE(radios[i].start(&error)) << error.toStdString();
    cables.append(cli.Path(QStringLiteral("cable%1").arg(i)));
  }
  const auto plugIn = [&](int i) { QFile::link(radios[i].devicePath(), cables[i]); };
  plugIn(1);
  QTimer::singleShot(2500, [&] { plugIn(2); });
  QTimer::singleShot(5000, [&] { plugIn(0); });
  cli.io.lines = {"IMEI-first", "IMEI-second", "IMEI-third"};

  const QString plan = cli.File("plan.csv", "ip,account,password,switch\n10.0.0.1,a1,p1,on\n10.0.0.2,a2,p2,on\n"
                                            "10.0.0.3,a3,p3,on\n");
  const LinkFactory serial = [](const QString&) { return std::make_unique<SerialLink>(); };
  EXPECT_EQ(RunCli({"batch", plan, "--ports", cables.join(','), "--watch", "--scan"}, cli.io, serial), kExitOk)
      << cli.io.stderrText.toStdString();

  auto opened = record::OpenStore(record::SqliteLocation(cli.io.recordPath));
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<record::Store>>(opened));
  const auto found = std::get<std::unique_ptr<record::Store>>(opened)->find({});
  ASSERT_TRUE(std::holds_alternative<QList<record::Entry>>(found));
  QMap<QString, QSet<QString>> labelsOfCable;
  for (const record::Entry& e : std::get<QList<record::Entry>>(found))
    labelsOfCable[QFileInfo(e.port).fileName()].insert(e.label);
  EXPECT_EQ(labelsOfCable, (QMap<QString, QSet<QString>>{{"cable1", {"IMEI-first"}},
                                                         {"cable2", {"IMEI-second"}},
                                                         {"cable0", {"IMEI-third"}}}));
}

}  // namespace
}  // namespace pw::cli::test
