// Whether a write takes an account another claim holds, and whether the
// process that took a claim still runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "record/claim_decision.h"
#include "record/process_running.h"
#include "support/child_processes.h"

namespace pw::record {
namespace {

// Checks the two questions asked about an account that is already claimed: what a write may do
// about the claim, and whether the process that left it still runs. DecideClaim sees only the
// claim, while HolderRunning also needs to know who is asking, since it looks up processes of its
// own station only. Where nothing can be found out, the answer is that the process runs.
const Device kAdapter{"1a86", "7523", "A1", "/dev/serial/by-path/usb-0:2"};
const Device kOtherAdapter{"1a86", "7523", "B2", "/dev/serial/by-path/usb-0:3"};

// A cable names no radio: at a station the next radio comes on the same one.
// A pending claim is never taken over by a write, whoever left it.
TEST(DecideClaim, TakesFreeAccountsAndRefusesEveryStandingClaimWhoeverLeftIt) {
  const Claimant us{QStringLiteral("柜台1"), QStringLiteral("/dev/ttyUSB0"), kAdapter, 4000};
  // Station, port and device are our own, so only the state and the process differ between claims
  // built here; the copies below then change one thing each.
  const auto holder = [&](ClaimState state, qint64 pid) {
    return Claim{QStringLiteral("1001"), us.station, us.port, us.device, QDateTime::currentDateTimeUtc(),
                 QStringLiteral("t"), state, pid};
  };
  const Claim pendingDead = holder(ClaimState::Pending, 3999);
  Claim otherStation = pendingDead;
  otherStation.station = QStringLiteral("柜台2");
  Claim otherDevice = pendingDead;
  otherDevice.device = kOtherAdapter;

  const struct {
    const char* name;
    std::optional<Claim> holder;
    ClaimStep expected;
  } cases[] = {
      {"nobody holds it", std::nullopt, ClaimStep::Take},
      {"this cable, its write gone", pendingDead, ClaimStep::RefusePending},
      {"this cable, this very process", holder(ClaimState::Pending, us.pid), ClaimStep::RefusePending},
      {"this cable, verified", holder(ClaimState::Verified, 3999), ClaimStep::RefuseVerified},
      {"another adapter", otherDevice, ClaimStep::RefusePending},
      {"another station", otherStation, ClaimStep::RefusePending},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A null pointer stands for an account nobody holds.
    EXPECT_EQ(DecideClaim(c.holder ? &*c.holder : nullptr), c.expected);
  }
}

TEST(DecideClaim, OnlyThisStationsProcessesAreAskedAbout) {
  const Claimant us{QStringLiteral("柜台1"), QStringLiteral("/dev/ttyUSB0"), kAdapter,
                    QCoreApplication::applicationPid()};
  Claim gone{QStringLiteral("1001"), us.station, us.port, us.device, QDateTime::currentDateTimeUtc(),
             QStringLiteral("t"), ClaimState::Pending, 0};
  // A process that really has ended is needed: the 0 set above would count as unknown, and so as
  // running.
  gone.pid = pw::test::EndedProcessId();

  EXPECT_FALSE(HolderRunning(gone, us));
  // Same ended process, other station: only the station turns the answer to true.
  Claim elsewhere = gone;
  elsewhere.station = QStringLiteral("柜台2");
  EXPECT_TRUE(HolderRunning(elsewhere, us)) << "another machine's process cannot be seen from here";
}

TEST(ProcessRunning, ThisProcessRunsAFinishedChildDoesNotAndUnknownCountsAsRunning) {
  EXPECT_TRUE(ProcessRunning(QCoreApplication::applicationPid()));
#ifndef Q_OS_WIN
  EXPECT_TRUE(ProcessRunning(1)) << "init runs (under another user, on a desktop)";
#endif
  EXPECT_FALSE(ProcessRunning(pw::test::EndedProcessId()));
  // 1 << 40 does not fit in 32 bits and would be cut to 0, so it must be caught before any
  // narrowing.
  for (qint64 unknown : {qint64(0), qint64(-1), qint64(1) << 40}) EXPECT_TRUE(ProcessRunning(unknown)) << unknown;
}

}  // namespace
}  // namespace pw::record
