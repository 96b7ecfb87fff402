// bench_batch: what running ports in parallel costs. A batch of 8 radios on
// 8 pseudo-terminals against a batch of 1, through pocwriter-cli's batch with
// the real serial stack; each radio is a pocwriter-radio-sim process. Every
// port waits the same fixed waits, so the ratio of wall times shows what the
// threads lose to each other. Target: batch of 8 / batch of 1 <= 1.15.
// Then the batch of 8 with --timing quick, and its ratio to the fixed one.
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
#include "unrecorded_io.h"

namespace {

constexpr int kRadios = 8;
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
double Batch(const QString& plan, const QString& profile, const QStringList& ports, const QString& report,
             const QString& timing = QStringLiteral("fixed")) {
  pw::bench::UnrecordedIo io(kDealerPassword);
  const pw::cli::LinkFactory serial = [](const QString&) { return std::make_unique<pw::SerialLink>(); };
  QElapsedTimer wall;
  wall.start();
  const int code = pw::cli::RunCli(
      {"batch", plan, "--profile", profile, "--ports", ports.join(','), "--no-pause", "--report", report, "--timing", timing}, io,
      serial);
  const double ms = wall.nsecsElapsed() / 1e6;
  return code == 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1;

  std::vector<std::unique_ptr<QProcess>> radios;
  QStringList ports;
  for (int i = 0; i < kRadios; ++i) {
    auto radio = std::make_unique<QProcess>();
    radio->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    radio->start(QStringLiteral(POCWRITER_RADIO_SIM), {QStringLiteral("--password"), kDealerPassword});
    if (!radio->waitForStarted(10000)) {
      std::fprintf(stderr, "bench_batch: cannot start %s\n", POCWRITER_RADIO_SIM);
      return 1;
    }
    while (!radio->canReadLine())
      if (!radio->waitForReadyRead(10000)) {
        std::fprintf(stderr, "bench_batch: a radio printed no device path\n");
        return 1;
      }
    ports.append(QString::fromLocal8Bit(radio->readLine()).trimmed());
    radios.push_back(std::move(radio));
  }

  QTemporaryDir dir;
  const QString profile = dir.filePath(QStringLiteral("shared.json"));
  WriteFile(profile, R"({"format": "pocwriter-profile", "version": 1,
      "main": {"ip": "192.168.1.10", "switch": "on"}})");
  const QString plan1 = Plan(dir, 1);
  const QString plan8 = Plan(dir, kRadios);
  const QString report = dir.filePath(QStringLiteral("report.csv"));

  bool ok = true;
  for (int run = 0; run < runs; ++run) {
    const double one = Batch(plan1, profile, ports.mid(0, 1), report);
    const double eight = Batch(plan8, profile, ports, report);
    ok = ok && one > 0 && eight > 0;
    std::printf("batch of 1: %8.1f ms   batch of %d: %8.1f ms   ratio %.4f (target <= 1.15)%s\n", one, kRadios,
                eight, one > 0 ? eight / one : 0.0, one > 0 && eight > 0 ? "" : "   (a row did not verify)");
    std::fflush(stdout);
    const double quick = Batch(plan8, profile, ports, report, QStringLiteral("quick"));
    ok = ok && quick > 0;
    std::printf("batch of %d, quick timing: %8.1f ms   quick / fixed %.4f%s\n", kRadios, quick,
                eight > 0 ? quick / eight : 0.0, quick > 0 ? "" : "   (a row did not verify)");
    std::fflush(stdout);
  }

  for (auto& radio : radios) {
    radio->terminate();
    radio->waitForFinished(5000);
  }
  return ok ? 0 : 1;
}
