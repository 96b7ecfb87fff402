// pocwriter-cli told to stop (Ctrl+C, SIGTERM, SIGHUP) during a main write
// with its backup read: at every frame, nothing goes out after the step in
// progress, the exit code and the message say what the radio may hold, the
// record has the exchange that was cut short, and an account whose write sent
// nothing is free again. The radio is simulated, on virtual time; the record
// is a real SQLite file.
#include <csignal>

#include "cli/cli_fixture.h"
#include "link/stop_request.h"
#include "record/record.h"

namespace pw::cli::test {
namespace {

const QString kPort = QStringLiteral("/dev/ttyUSB0");
const QString kAccount = QStringLiteral("1001");

// The frames of a write with its backup: the read (echo-off twice, login,
// read), then the write (echo-off twice, login, write frame, read-back).
constexpr int kBackupFrames = 4;
constexpr int kWriteFrame = 8;
constexpr int kAllFrames = 9;

struct Written {
  int code;
  QList<QByteArray> sent;
  QString stderrText;
  QStringList entries;  // "kind outcome", oldest first
  QList<record::Claim> claims;
};

Written WriteStoppedAfter(int frames, int signal) {
  Cli t;
  t.io.recordPath = t.Path(QStringLiteral("history.sqlite"));
  t.radios.afterSent = [frames, signal](const QString&, int count) {
    if (count == frames) stop::Request(signal);
  };
  if (frames == 0) stop::Request(signal);
  Written w;
  w.code = t.Exec({"write", "main", "--port", kPort, "--ip", "10.0.0.1", "--account", kAccount, "--password-file",
                   t.File("pw", "pw1\n"), "--switch", "on"});
  w.sent = t.radios.writes(kPort);
  w.stderrText = t.io.stderrText;

  auto opened = record::OpenStore(record::SqliteLocation(t.io.recordPath));
  if (auto* e = std::get_if<record::StoreError>(&opened)) {
    ADD_FAILURE() << e->message.toStdString();
    return w;
  }
  auto& store = *std::get<std::unique_ptr<record::Store>>(opened);
  auto found = store.find({});
  for (const record::Entry& e : std::get<QList<record::Entry>>(found))
    w.entries.prepend(record::KindWord(e.kind) + QLatin1Char(' ') + record::OutcomeWord(e.outcome));
  auto claims = store.claims(kAccount);
  w.claims = std::get<QList<record::Claim>>(claims);
  return w;
}

TEST(StoppedWrite, EndsAfterTheStepInProgressAndTellsWhatTheRadioMayHold) {
  for (int k = 0; k <= kAllFrames; ++k) {
    SCOPED_TRACE(QStringLiteral("stop after frame %1").arg(k).toStdString());
    const Written w = WriteStoppedAfter(k, SIGINT);
    EXPECT_EQ(w.sent.size(), k) << "no frame after the one whose wait was running";

    if (k == kAllFrames) {
      // The read-back's wait was the last step: the write was verified.
      EXPECT_EQ(w.code, kExitOk) << w.stderrText.toStdString();
      EXPECT_EQ(w.entries, (QStringList{"backup read", "write verified"}));
      ASSERT_EQ(w.claims.size(), 1);
      EXPECT_EQ(w.claims[0].state, record::ClaimState::Verified);
      continue;
    }
    EXPECT_TRUE(w.stderrText.contains(QStringLiteral("已中断：收到 Ctrl+C（SIGINT）"))) << w.stderrText.toStdString();
    if (k == kWriteFrame) {
      EXPECT_EQ(w.code, kExitUnverified);
      EXPECT_TRUE(w.stderrText.endsWith(QStringLiteral("注意：设置可能已写入对讲机，但未经校验；请读取确认或重新写入\n")))
          << w.stderrText.toStdString();
      EXPECT_EQ(w.entries, (QStringList{"backup read", "write unverified"}));
      // The radio may hold the account: its claim stays, pending.
      ASSERT_EQ(w.claims.size(), 1);
      EXPECT_EQ(w.claims[0].state, record::ClaimState::Pending);
      continue;
    }
    EXPECT_EQ(w.code, 130);
    EXPECT_FALSE(w.stderrText.contains(QStringLiteral("备份读取没有成功"))) << "the stop, not a failed backup";
    if (k == 0)
      EXPECT_TRUE(w.entries.isEmpty()) << "no exchange began";
    else if (k < kBackupFrames)
      EXPECT_EQ(w.entries, QStringList{"backup interrupted"});
    else
      EXPECT_EQ(w.entries, (QStringList{"backup read", "write interrupted"}));
    EXPECT_TRUE(w.claims.isEmpty()) << "a write that sent nothing gives its account back";
  }
}

TEST(StoppedWrite, ExitsWith128AndTheSignalsNumber) {
  const struct {
    int signal;
    int code;
    const char* says;
  } cases[] = {
      {SIGINT, 130, "Ctrl+C"},
      {SIGTERM, 143, "SIGTERM"},
#ifdef SIGHUP  // Windows has none
      {SIGHUP, 129, "SIGHUP"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const Written w = WriteStoppedAfter(6, c.signal);
    EXPECT_EQ(w.code, c.code);
    EXPECT_TRUE(w.stderrText.contains(QStringLiteral("已中断：收到 ") + QLatin1String(c.says)))
        << w.stderrText.toStdString();
    EXPECT_EQ(w.entries, (QStringList{"backup read", "write interrupted"}));
  }
}

}  // namespace
}  // namespace pw::cli::test
