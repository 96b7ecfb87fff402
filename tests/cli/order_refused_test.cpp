// The dealer's shared settings saved the documented way (`read --all -o`
// without --with-passwords: the APN name without its password): `batch`, in
// rounds and with --watch, refuses the order before any port is opened,
// naming the page, the field and the file, with the code of a bad input
// file. The same order with the password in the plan runs.
#include <QFile>

#include "cli_fixture.h"

namespace pw::cli::test {
namespace {

class OrderRefused : public CliTest {
 protected:
  void SetUp() override {
    const QString source = File("source.json", R"({"format": "pocwriter-profile", "version": 2,
        "main": {"ip": "10.1.2.3", "account": "1000", "password": "pw", "switch": "on"},
        "apn": {"name": "cmnet", "password": "apn-secret"}})");
    ASSERT_EQ(Exec({"write", "--profile", source, "--port", "SRC"}), kExitOk) << io.stderrText.toStdString();
    shared = Path("shared.json");
    ASSERT_EQ(Exec({"read", "--all", "--port", "SRC", "-o", shared}), kExitOk) << io.stderrText.toStdString();
    QFile f(shared);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray json = f.readAll();
    ASSERT_TRUE(json.contains("cmnet") && !json.contains("apn-secret")) << json.toStdString();
  }
  // Runs the program counting the ports it opens.
  int Run(const QStringList& args) {
    io.stderrText.clear();
    const LinkFactory radiosLinks = radios.factory();
    return RunCli(args, io, [&](const QString& port) {
      opened.append(port);
      return radiosLinks(port);
    });
  }
  QString shared;
  QStringList opened;
};

TEST_F(OrderRefused, ASharedFileWithoutTheApnPasswordIsRefusedBeforeAnyPortIsOpened) {
  const QString plan = File("plan.csv", "account,password\n1001,p1\n1002,p2\n1003,p3\n");
  const QStringList modes[] = {{"--no-pause"}, {"--watch"}};
  for (const QStringList& mode : modes) {
    SCOPED_TRACE(mode.join(' ').toStdString());
    opened.clear();
    EXPECT_EQ(Run(QStringList{"batch", plan, "--profile", shared, "--ports", "A,B"} + mode), kExitFileError);
    for (const QString& named : {QStringLiteral("APN设置"), QStringLiteral("APN密码"), shared,
                                 QStringLiteral("计划未执行，没有发送任何数据")})
      EXPECT_TRUE(io.stderrText.contains(named)) << named.toStdString() << "\n" << io.stderrText.toStdString();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(',').toStdString();
    EXPECT_TRUE(radios.writes("A").isEmpty());
    EXPECT_TRUE(radios.writes("B").isEmpty());
    EXPECT_FALSE(QFile::exists(Path("plan-report.csv")));
  }
}

TEST_F(OrderRefused, ThePasswordInThePlanCompletesThePageAndEveryRadioGetsIt) {
  const QString plan = File("plan.csv", "account,password,apn-password\n1001,p1,a1\n1002,p2,a2\n");
  ASSERT_EQ(Run({"batch", plan, "--profile", shared, "--ports", "A,B", "--no-pause"}), kExitOk)
      << io.stderrText.toStdString();
  for (const QString& port : {QStringLiteral("A"), QStringLiteral("B")}) {
    ASSERT_EQ(Exec({"read", "apn", "--port", port, "--json", "--with-passwords"}), kExitOk);
    EXPECT_TRUE(io.stdoutText.contains("cmnet")) << io.stdoutText.toStdString();
  }
  EXPECT_TRUE(io.stdoutText.contains("a2")) << io.stdoutText.toStdString();
}

}  // namespace
}  // namespace pw::cli::test
