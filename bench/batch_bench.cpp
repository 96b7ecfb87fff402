// bench_batch: what running ports in parallel costs. A batch of 8 radios and
// one of 128 against a batch of 1, through pocwriter-cli's batch with the
// real serial stack; each radio is a pocwriter-radio-sim process on its own
// pseudo-terminal. The batch runs as shipped: the programming record kept in
// a SQLite file of the bench's own (a fresh one per batch, so no claim of a
// run refuses the next run's accounts) and a backup read before each write.
// Every port waits the same fixed waits, so the ratio of wall times shows
// what the ports lose to each other. Targets: 8 / 1 <= 1.03, 128 / 1 <= 1.10.
// Then the batch of 8 with --timing quick, and its ratio to the fixed one;
// last, 128 against 1 with --no-backup (target <= 1.10 too).
// When fewer than 128 radios can start here (open files, pseudo-terminals),
// the largest batch that could is measured instead, and the bench says so.
// Usage: bench_batch [RUNS]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/cli.h"
#include "link/serial_link.h"
#include "radio_tool.h"
#include "unrecorded_io.h"

namespace {

constexpr int kSome = 8;
constexpr int kMany = 128;
const QString kDealerPassword = QStringLiteral("246810");

bool WriteFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QString Plan(const QTemporaryDir& dir, int rows) {
  QByteArray csv = "account,password\n";
  for (int i = 1; i <= rows; ++i) csv += "bench" + QByteArray::number(i) + ",pw" + QByteArray::number(i) + "\n";
  const QString path = dir.filePath(QStringLiteral("plan%1.csv").arg(rows));
  return WriteFile(path, csv) ? path : QString();
}

// Wall time of one batch in milliseconds, or -1 when a row did not verify.
double Batch(const QTemporaryDir& dir, const QString& plan, const QString& profile, const QStringList& ports,
             const QString& timing = QStringLiteral("fixed"), const QStringList& extra = {}) {
  static int batches = 0;
  ++batches;
  pw::bench::RecordedIo io(kDealerPassword, dir.filePath(QStringLiteral("record%1.sqlite").arg(batches)));
  const QString report = dir.filePath(QStringLiteral("report%1.csv").arg(batches));
  const pw::cli::LinkFactory serial = [](const QString&) { return std::make_unique<pw::SerialLink>(); };
  QElapsedTimer wall;
  wall.start();
  const int code = pw::cli::RunCli(
      QStringList{"batch", plan, "--profile", profile, "--ports", ports.join(','), "--no-pause", "--report", report,
                  "--timing", timing} +
          extra,
      io, serial);
  const double ms = wall.nsecsElapsed() / 1e6;
  return code == 0 ? ms : -1;
}

const char* Failed(double ms) { return ms > 0 ? "" : "   (a row did not verify)"; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1;

  std::vector<std::unique_ptr<QProcess>> radios;
  QStringList ports;
  for (int i = 0; i < kMany; ++i) {
    auto radio = std::make_unique<QProcess>();
    const auto port = pw::bench::StartRadioTool(*radio, "bench_batch", {QStringLiteral("--password"), kDealerPassword});
    if (!port) break;
    ports.append(*port);
    radios.push_back(std::move(radio));
  }
  if (ports.size() < kSome) {
    std::fprintf(stderr, "bench_batch: only %d radios could start\n", int(ports.size()));
    return 1;
  }
  const int many = int(ports.size());
  if (many < kMany) std::printf("only %d radios could start here: the large batch has %d ports\n", many, many);

  QTemporaryDir dir;
  const QString profile = dir.filePath(QStringLiteral("shared.json"));
  WriteFile(profile, R"({"format": "pocwriter-profile", "version": 1,
      "main": {"ip": "192.168.1.10", "switch": "on"}})");
  const QString plan1 = Plan(dir, 1);
  const QString planSome = Plan(dir, kSome);
  const QString planMany = Plan(dir, many);

  bool ok = true;
  for (int run = 0; run < runs; ++run) {
    const double one = Batch(dir, plan1, profile, ports.mid(0, 1));
    const double some = Batch(dir, planSome, profile, ports.mid(0, kSome));
    const double lots = Batch(dir, planMany, profile, ports);
    ok = ok && one > 0 && some > 0 && lots > 0;
    std::printf("batch of 1: %8.1f ms%s\n", one, Failed(one));
    std::printf("batch of %d: %8.1f ms   ratio to 1: %.4f (target <= 1.03)%s\n", kSome, some,
                one > 0 ? some / one : 0.0, Failed(some));
    std::printf("batch of %d: %8.1f ms   ratio to 1: %.4f (target <= 1.10)%s\n", many, lots,
                one > 0 ? lots / one : 0.0, Failed(lots));
    std::fflush(stdout);
    const double quick = Batch(dir, planSome, profile, ports.mid(0, kSome), QStringLiteral("quick"));
    ok = ok && quick > 0;
    std::printf("batch of %d, quick timing: %8.1f ms   quick / fixed %.4f%s\n", kSome, quick,
                some > 0 ? quick / some : 0.0, Failed(quick));
    std::fflush(stdout);
    // Without the backup read each port goes from its claim straight to its
    // write: the ports' turns at the record are all that is left to share.
    const QStringList noBackup{QStringLiteral("--no-backup")};
    const double oneBare = Batch(dir, plan1, profile, ports.mid(0, 1), QStringLiteral("fixed"), noBackup);
    const double lotsBare = Batch(dir, planMany, profile, ports, QStringLiteral("fixed"), noBackup);
    ok = ok && oneBare > 0 && lotsBare > 0;
    std::printf("--no-backup: batch of 1: %8.1f ms, batch of %d: %8.1f ms   ratio to 1: %.4f (target <= 1.10)%s%s\n",
                oneBare, many, lotsBare, oneBare > 0 ? lotsBare / oneBare : 0.0, Failed(oneBare), Failed(lotsBare));
    std::fflush(stdout);
  }

  for (auto& radio : radios) {
    radio->terminate();
    radio->waitForFinished(5000);
  }
  return ok ? 0 : 1;
}
