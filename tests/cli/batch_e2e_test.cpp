// A batch through the real serial stack: radios served on pseudo-terminals,
// each port on its own thread with its own SerialLink, real waits. One radio
// refuses the dealer password and one port does not exist: the others are
// programmed all the same, and the report says which failed and why.
#include <QFile>
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli/programming_names.h"
#include "cli_fixture.h"
#include "link/messages.h"
#include "link/serial_link.h"
#include "programming/files/csv.h"
#include "sim/pty_radio.h"

namespace pw::cli::test {
namespace {

TEST(BatchOverPseudoTerminals, OneBadLoginDoesNotStopTheOtherRadios) {
#ifdef Q_OS_WIN
  GTEST_SKIP() << "the simulated radio needs pseudo-terminals";
#endif
  sim::PtyRadio radios[3];
  QStringList ports;
  for (sim::PtyRadio& r : radios) {
    QString error;
    ASSERT_TRUE(r.start(&error)) << error.toStdString();
    ports.append(r.devicePath());
  }
  radios[1].radio().setDealerPassword("999999");
  ports.append(QStringLiteral("/nonexistent/ttyUSB9"));

  Cli cli;
  const QString plan = cli.File("plan.csv", "ip,account,password,switch\n10.0.0.1,a1,p1,on\n10.0.0.2,a2,p2,on\n"
                                            "10.0.0.3,a3,p3,on\n10.0.0.4,a4,p4,on\n");
  const QString report = cli.Path("report.csv");
  const LinkFactory serial = [](const QString&) { return std::make_unique<SerialLink>(); };
  EXPECT_EQ(RunCli({"batch", plan, "--ports", ports.join(','), "--report", report}, cli.io, serial),
            kExitBatchFailed);

  QFile f(report);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QList<QStringList> rows;
  for (const CsvRecord& r : ParseCsv(DecodeCsvText(f.readAll()))) rows.append(r.fields);
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[1].mid(0, 5), (QStringList{"1", ports[0], "ok", "成功", msg::kWriteOk}));
  EXPECT_EQ(rows[2].mid(0, 5), (QStringList{"2", ports[1], "login-failed", "登录失败", msg::kLoginFailed}));
  EXPECT_EQ(rows[3].mid(0, 5), (QStringList{"3", ports[2], "ok", "成功", msg::kWriteOk}));
  EXPECT_EQ(rows[4].mid(0, 3), (QStringList{"4", ports[3], "port-error"}));
  EXPECT_TRUE(rows[4][4].startsWith(msg::kPortInUse + " 原因：")) << rows[4][4].toStdString();
  EXPECT_TRUE(rows[4][4].contains(ports[3])) << rows[4][4].toStdString();

  EXPECT_EQ(radios[0].radio().memory().mid(0x20, 3), QByteArray("\x02" "a1"));
  EXPECT_EQ(radios[2].radio().memory().mid(0x20, 3), QByteArray("\x02" "a3"));
  EXPECT_EQ(radios[1].radio().memory().mid(0x20, 3), QByteArray(3, char(0xFF)));
}

}  // namespace
}  // namespace pw::cli::test
