// One account on one radio, across runs that end badly: a claim is pending
// until its write is verified; a pending claim stops every radio but the one
// that shows it holds the account, whatever cable it is on; verify settles
// what a radio holds; release gives up what a radio that is gone may hold;
// history shows what is still unsettled.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "link/messages.h"
#include "record/cli_record_fixture.h"
#include "record/port_device.h"
#include "support/child_processes.h"

namespace pw::cli::test {
namespace {

const QString kStation = QStringLiteral("柜台1");

qint64 GonePid() { return pw::test::EndedProcessId(); }

class PendingClaims : public RecordCli {
 protected:
  void SetUp() override {
    RecordCli::SetUp();
    io.recordSettings.insert(QLatin1String(record::kStationSetting), kStation);
  }

  // A claim as a write on `port` of this station left it.
  record::Claim LeftBy(const QString& account, const QString& port, qint64 pid,
                       record::ClaimState state = record::ClaimState::Pending) {
    return {account,
            kStation,
            port,
            record::DeviceOfPort(port, io.paths),
            QDateTime::currentDateTimeUtc().addSecs(-60),
            QStringLiteral("left-") + account,
            state,
            pid};
  }

  QString Profile(const QString& account) {
    cli::Profile p;
    p.pages[page_name::kMain] = {{"ip", "10.0.0.1"}, {"account", account}, {"password", "pw"}, {"switch", "on"}};
    return File("verify-" + account + ".json", ProfileToJson(p));
  }
};

// The cable says nothing of which radio is on it: the record cannot tell
// the radio the killed write was for from the next one put on the cable.
TEST_F(PendingClaims, AWriteKilledBeforeItsFrameStopsEveryRadioUntilTheDealerReleasesIt) {
  // Killed between the backup read and the write frame: the radio never got the account.
  Leave(LeftBy("1001", kPort, GonePid()));

  for (const QString& port : {kOther, kPort}) {
    EXPECT_EQ(WriteMain(port, "1001", "pw"), kExitRefused) << port.toStdString();
    EXPECT_TRUE(io.stderrText.contains(QStringLiteral("没有校验"))) << io.stderrText.toStdString();
    EXPECT_TRUE(io.stderrText.contains(QStringLiteral("pocwriter-cli verify"))) << io.stderrText.toStdString();
    EXPECT_TRUE(io.stderrText.contains(QStringLiteral("release --account 1001"))) << io.stderrText.toStdString();
    EXPECT_TRUE(io.stderrText.contains(kPort)) << "names where the account may be";
    EXPECT_EQ(WriteFrames(radios.writes(port)), 0);
  }

  ASSERT_EQ(Exec({"release", "--account", "1001"}), kExitOk) << io.stderrText.toStdString();
  EXPECT_TRUE(Claims("1001").isEmpty());
  record::Query query;
  query.account = QStringLiteral("1001");
  const QList<record::Entry> released = Entries(query);
  ASSERT_FALSE(released.isEmpty());
  EXPECT_EQ(released.first().kind, record::Kind::Release) << "the record says who gave it up";
  EXPECT_FALSE(released.first().osUser.isEmpty());

  ASSERT_EQ(WriteMain(kPort, "1001", "pw"), kExitOk) << io.stderrText.toStdString();
  const QList<record::Claim> claims = Claims("1001");
  ASSERT_EQ(claims.size(), 1);
  EXPECT_EQ(claims[0].port, kPort);
  EXPECT_EQ(claims[0].state, record::ClaimState::Verified);
  // Now the radio holds it: another is refused as ever, and it is released no more.
  EXPECT_EQ(WriteMain(kOther, "1001", "pw"), kExitRefused);
  EXPECT_TRUE(io.stderrText.contains(QStringLiteral("已写入另一台对讲机"))) << io.stderrText.toStdString();
  EXPECT_EQ(Exec({"release", "--account", "1001"}), kExitRefused);
  EXPECT_EQ(Claims("1001").size(), 1);
}

// A radio that shows it holds the account takes the pending claim, on any cable.
TEST_F(PendingClaims, AWriteKilledAfterItsFrameGoesOnOnTheRadioThatHoldsTheAccount) {
  radios[kOther].faults().withholdWriteAck = true;
  ASSERT_EQ(WriteMain(kOther, "1001", "pw"), kExitUnverified) << io.stderrText.toStdString();
  radios[kOther].faults().withholdWriteAck = false;
  ASSERT_EQ(Claims("1001").first().state, record::ClaimState::Pending);
  // The radio moved to another cable: its backup read shows the account.
  radios.move(kOther, kPort);
  ASSERT_EQ(WriteMain(kPort, "1001", "pw"), kExitOk) << io.stderrText.toStdString();
  EXPECT_EQ(Claims("1001").first().state, record::ClaimState::Verified);
  EXPECT_EQ(Claims("1001").first().port, kPort);
}

TEST_F(PendingClaims, APendingClaimWhoseProcessRunsStopsEvenItsOwnRadio) {
  // A write still going on, on this port.
  const pw::test::RunningChild writer;
  Leave(LeftBy("1001", kPort, writer.pid()));
  for (const QStringList& extra : {QStringList{}, QStringList{"--no-backup"}}) {
    EXPECT_EQ(WriteMain(kPort, "1001", "pw", extra), kExitRefused);
    EXPECT_TRUE(io.stderrText.contains(QStringLiteral("仍在运行"))) << io.stderrText.toStdString();
  }
  EXPECT_EQ(WriteFrames(radios.writes(kPort)), 0);
  EXPECT_EQ(Claims("1001").first().token, QStringLiteral("left-1001"));
}

TEST_F(PendingClaims, AClaimIsVerifiedByAVerifiedWriteKeptPendingByAnUnverifiedOneAndGivenBackBySilence) {
  const struct {
    const char* what;
    std::function<void(sim::Radio&)> fault;
    QStringList extra;
    int code;
    std::optional<record::ClaimState> left;
  } cases[] = {
      {"verified", [](sim::Radio&) {}, {}, kExitOk, record::ClaimState::Verified},
      {"sent, never acknowledged", [](sim::Radio& r) { r.faults().withholdWriteAck = true; }, {"--no-backup"},
       kExitUnverified, record::ClaimState::Pending},
      {"no radio answered", [](sim::Radio& r) { r.faults().silent = true; }, {"--no-backup"}, kExitLoginFailed,
       std::nullopt},
      {"the login refused", [](sim::Radio& r) { r.faults().wrongLoginReply = true; }, {"--no-backup"},
       kExitLoginFailed, std::nullopt},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString port = QStringLiteral("/dev/ttyS%1").arg(n);
    const QString account = QStringLiteral("50%1").arg(n++);
    c.fault(radios[port]);
    EXPECT_EQ(WriteMain(port, account, "pw", c.extra), c.code) << io.stderrText.toStdString();
    const QList<record::Claim> claims = Claims(account);
    ASSERT_EQ(claims.size(), c.left ? 1 : 0);
    if (c.left) {
      EXPECT_EQ(claims[0].state, *c.left);
    }
  }
}

// The account the radio held, verified on it, may be gone once the frame is
// out: its claim is pending until the write is settled, verified again when
// nothing went out, and the radio may get it back.
TEST_F(PendingClaims, TheAccountAWriteGoesOverIsPendingFromTheFrameUntilTheWriteIsSettled) {
  const struct {
    const char* what;
    std::function<void(sim::Radio&)> fault;
    int code;
    std::optional<record::ClaimState> earlier;  // the claim of the account the radio held
  } cases[] = {
      {"verified", [](sim::Radio&) {}, kExitOk, std::nullopt},
      {"sent, never acknowledged", [](sim::Radio& r) { r.faults().withholdWriteAck = true; }, kExitUnverified,
       record::ClaimState::Pending},
      // The backup read and the write's first echo-off, then the line drops.
      {"gone before the write's login", [](sim::Radio& r) { r.faults().hangUpAfter = r.commandCount() + 5; },
       kExitPortError, record::ClaimState::Verified},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString port = QStringLiteral("/dev/ttyS%1").arg(n);
    const QString earlier = QStringLiteral("60%1").arg(n);
    const QString account = QStringLiteral("70%1").arg(n++);
    ASSERT_EQ(WriteMain(port, earlier, "pw"), kExitOk) << io.stderrText.toStdString();
    c.fault(radios[port]);
    EXPECT_EQ(WriteMain(port, account, "pw"), c.code) << io.stderrText.toStdString();
    const QList<record::Claim> claims = Claims(earlier);
    ASSERT_EQ(claims.size(), c.earlier ? 1 : 0);
    if (c.earlier) {
      EXPECT_EQ(claims[0].state, *c.earlier);
      EXPECT_EQ(claims[0].port, port);
    }
    if (radios[port].hungUp()) continue;
    radios[port].faults() = {};
    // The radio may hold either account now: the earlier one waits for a
    // read that shows it, or the dealer.
    if (c.earlier == record::ClaimState::Pending) {
      EXPECT_EQ(WriteMain(port, earlier, "pw"), kExitRefused) << io.stderrText.toStdString();
      continue;
    }
    // The radio's earlier account written back to it (a batch run again).
    EXPECT_EQ(WriteMain(port, earlier, "pw"), kExitOk) << io.stderrText.toStdString();
  }
}

TEST_F(PendingClaims, VerifyGivesTheRadioTheAccountItHoldsAndLeavesTheOthersPending) {
  // A write whose acknowledgement never came: the radio did store it.
  radios[kPort].faults().withholdWriteAck = true;
  ASSERT_EQ(WriteMain(kPort, "1001", "pw", {"--no-backup"}), kExitUnverified);
  radios[kPort].faults().withholdWriteAck = false;
  // A write killed before its frame, on this radio, and another's on another port.
  Leave(LeftBy("2002", kPort, GonePid()));
  Leave(LeftBy("3003", kOther, GonePid()));
  ASSERT_EQ(Claims("1001").first().state, record::ClaimState::Pending);

  Exec({"verify", "--profile", Profile("1001"), "--port", kPort});
  EXPECT_TRUE(io.stderrText.contains(QStringLiteral("账号 1001 在这台对讲机上"))) << io.stderrText.toStdString();
  // The radio on the cable holds 1001: that says nothing of where 2002 went.
  EXPECT_FALSE(io.stderrText.contains(QStringLiteral("2002"))) << io.stderrText.toStdString();
  EXPECT_FALSE(io.stderrText.contains(QStringLiteral("3003"))) << io.stderrText.toStdString();
  const QList<record::Claim> held = Claims("1001");
  ASSERT_EQ(held.size(), 1);
  EXPECT_EQ(held[0].state, record::ClaimState::Verified);
  EXPECT_EQ(held[0].port, kPort);
  ASSERT_EQ(Claims("2002").size(), 1);
  EXPECT_EQ(Claims("2002")[0].state, record::ClaimState::Pending);
  ASSERT_EQ(Claims("3003").size(), 1);
  EXPECT_EQ(Claims("3003")[0].state, record::ClaimState::Pending);

  // The account settled on the radio it reached: another radio is refused as for any verified account.
  EXPECT_EQ(WriteMain(kOther, "1001", "pw"), kExitRefused);
  EXPECT_TRUE(io.stderrText.contains(QStringLiteral("已写入另一台对讲机"))) << io.stderrText.toStdString();
  // A second verify finds nothing left to settle.
  Exec({"verify", "--profile", Profile("1001"), "--port", kPort});
  EXPECT_FALSE(io.stderrText.contains(QStringLiteral("编程记录："))) << io.stderrText.toStdString();
}

TEST_F(PendingClaims, APendingClaimOfAnotherRadioIsMovedByVerifyToTheRadioThatHoldsTheAccount) {
  // The account reached the radio on kOther (written by hand, say) while the
  // record still has it pending on kPort.
  radios[kOther].faults().withholdWriteAck = true;
  ASSERT_EQ(WriteMain(kOther, "1001", "pw", {"--no-backup", "--allow-reuse"}), kExitUnverified);
  radios[kOther].faults().withholdWriteAck = false;
  Leave(LeftBy("1001", kPort, 1));

  Exec({"verify", "--profile", Profile("1001"), "--port", kOther});
  const QList<record::Claim> claims = Claims("1001");
  ASSERT_EQ(claims.size(), 1);
  EXPECT_EQ(claims[0].port, kOther);
  EXPECT_EQ(claims[0].state, record::ClaimState::Verified);
}

TEST_F(PendingClaims, HistoryShowsTheUnsettledWritesAfterTheEntriesInItsTextOnly) {
  radios[kPort].faults().withholdWriteAck = true;
  ASSERT_EQ(WriteMain(kPort, "1001", "pw", {"--no-backup"}), kExitUnverified);
  Leave(LeftBy("2002", kOther, GonePid()));
  record::Claim elsewhere = LeftBy("3003", kOther, 77);
  elsewhere.station = QStringLiteral("柜台2");
  Leave(elsewhere);
  Leave(LeftBy("4004", kOther, GonePid(), record::ClaimState::Verified));

  ASSERT_EQ(Exec({"history"}), kExitOk) << io.stderrText.toStdString();
  const QStringList lines = io.stdoutText.split('\n');
  const auto lineOf = [&](const QString& account) {
    for (const QString& line : lines)
      if (line.startsWith(QStringLiteral("账号 ") + account + QLatin1Char(' '))) return line;
    return QString();
  };
  EXPECT_TRUE(lines.first().startsWith('#')) << "the entries first";
  EXPECT_TRUE(lineOf("1001").contains(kPort) && lineOf("1001").contains(QStringLiteral("仍在运行")))
      << io.stdoutText.toStdString();
  EXPECT_TRUE(lineOf("2002").contains(QStringLiteral("已结束"))) << io.stdoutText.toStdString();
  EXPECT_TRUE(lineOf("3003").contains(QStringLiteral("柜台2")) && lineOf("3003").contains(QStringLiteral("无法判断")))
      << io.stdoutText.toStdString();
  EXPECT_TRUE(lineOf("4004").isEmpty()) << "a verified claim is settled";
  EXPECT_TRUE(io.stdoutText.contains(QStringLiteral("也可能没有"))) << "says what a pending write means";

  ASSERT_EQ(Exec({"history", "--port", kOther}), kExitOk);
  EXPECT_FALSE(io.stdoutText.contains(QStringLiteral("账号 1001 ")));
  EXPECT_TRUE(io.stdoutText.contains(QStringLiteral("账号 2002 ")));

  for (const char* format : {"--json", "--csv"}) {
    ASSERT_EQ(Exec({"history", format}), kExitOk);
    EXPECT_FALSE(io.stdoutText.contains(QStringLiteral("没有校验的写入"))) << format;
  }
}

TEST_F(PendingClaims, HistoryLooksAtARecordItMayOnlyReadAndChangesNothing) {
  radios[kPort].faults().withholdWriteAck = true;
  ASSERT_EQ(WriteMain(kPort, "1001", "pw", {"--no-backup"}), kExitUnverified);
  QFile file(io.recordPath);
  ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();

  ASSERT_EQ(Exec({"history"}), kExitOk) << io.stderrText.toStdString();
  EXPECT_TRUE(io.stdoutText.contains(QStringLiteral("账号 1001 "))) << io.stdoutText.toStdString();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  EXPECT_EQ(file.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
}

}  // namespace
}  // namespace pw::cli::test
