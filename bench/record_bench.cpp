// bench_record: what keeping the programming record costs per exchange on
// the SQLite file, against the wall time of the exchange itself (a main
// write through SerialLink to the pocwriter-radio-sim process). A write adds
// an entry and claims its account; a read adds an entry. Target: under 1 %.
// Printed, never asserted. Usage: bench_record [ENTRIES]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>

#include "link/serial_link.h"
#include "pages/main/main_exchange.h"
#include "radio_tool.h"
#include "record/record.h"

namespace {

using namespace pw;

// Drops the texts the exchange reports; whether it worked is read from the returned Outcome alone.
class Messages : public MessageSink {
 public:
  void show(const QString&) override {}
};

// A verified main write as the record would hold it. The number n makes the account differ from
// entry to entry, and the same account is repeated among the values.
record::Entry SampleEntry(int n) {
  record::Entry e;
  e.time = QDateTime::currentDateTimeUtc();
  e.station = QStringLiteral("bench");
  e.osUser = QStringLiteral("bench");
  e.port = QStringLiteral("/dev/ttyUSB0");
  e.device = {QStringLiteral("1a86"), QStringLiteral("7523"), QStringLiteral("A1"), QStringLiteral("pci-0000:00:14.0")};
  e.page = QStringLiteral("main");
  e.kind = record::Kind::Write;
  e.outcome = record::Outcome::Verified;
  e.message = QStringLiteral("写入成功!");
  e.account = QStringLiteral("b%1").arg(n);
  e.values = {{QStringLiteral("ip"), QStringLiteral("192.168.1.10")},
              {QStringLiteral("account"), e.account},
              {QStringLiteral("switch"), QStringLiteral("on")}};
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Text that is not a number converts to 0 and is raised to 1, so the means below never divide by
  // zero.
  const int entries = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;

  // The record's cost.
  QTemporaryDir dir;
  auto opened = record::OpenStore(record::SqliteLocation(dir.filePath(QStringLiteral("history.sqlite"))));
  // The error case has to be ruled out first: std::get below throws when the variant holds a
  // StoreError.
  if (auto* e = std::get_if<record::StoreError>(&opened)) {
    std::fprintf(stderr, "bench_record: %s\n", qPrintable(e->message));
    return 1;
  }
  // The variant keeps ownership, so this reference is good only as long as opened lives.
  record::Store& store = *std::get<std::unique_ptr<record::Store>>(opened);
  QElapsedTimer timer;
  timer.start();
  // Building the entry is inside the timed loop, so its small cost counts towards the mean.
  for (int i = 0; i < entries; ++i) {
    record::Entry e = SampleEntry(i);
    store.append(e);
  }
  // Nanoseconds to milliseconds, then per entry: 50,000,000 ns over 200 entries is 50 ms, or 0.25
  // ms each.
  const double appendMs = timer.nsecsElapsed() / 1e6 / entries;
  timer.restart();
  // Each pass claims a different account, so no claim meets one made earlier in the loop.
  for (int i = 0; i < entries; ++i)
    store.claim({QStringLiteral("b%1").arg(i), QStringLiteral("bench"), QStringLiteral("/dev/ttyUSB0"), {},
                 QDateTime::currentDateTimeUtc(), QUuid::createUuid().toString()},
                record::ClaimMode::Free);
  const double claimMs = timer.nsecsElapsed() / 1e6 / entries;

  // The exchange's wall time.
  QProcess radio;
  const std::optional<QString> tool = bench::StartRadioTool(radio, "bench_record");
  if (!tool) return 1;
  const QString device = *tool;
  mainpage::MainValues values = bench::BenchMainValues();
  // The hooks hold a reference to values, not a copy, so values must outlive the exchange.
  const mainpage::MainPageHooks hooks = bench::BenchMainHooks(values);
  SerialLink link;
  Messages messages;
  // Restarted only once the radio has named its device, which keeps the tool's own start out of
  // the exchange time.
  timer.restart();
  const Outcome outcome = mainpage::WriteMain(link, messages, device, hooks);
  const double exchangeMs = timer.nsecsElapsed() / 1e6;
  radio.terminate();
  radio.waitForFinished(5000);

  // A write pays for both steps and a read for the entry alone. Both shares are taken of the one
  // write timed above: 0.2 ms plus 0.3 ms against 5000 ms would print 0.010% and 0.004%.
  const double writeCost = appendMs + claimMs;
  std::printf("record (SQLite, WAL): entry %.3f ms, account claim %.3f ms (mean of %d)\n", appendMs, claimMs,
              entries);
  std::printf("main write exchange: %.1f ms wall%s\n", exchangeMs, outcome == Outcome::Ok ? "" : " (did not verify)");
  std::printf("record / exchange: write %.3f%%, read %.3f%% (target < 1%%)\n", 100.0 * writeCost / exchangeMs,
              100.0 * appendMs / exchangeMs);
  std::fflush(stdout);
  // The exit code follows the exchange only; a share above the target does not change it.
  return outcome == Outcome::Ok ? 0 : 1;
}
