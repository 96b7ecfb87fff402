// bench_plan: what a long plan costs beside the radios. A plan of 1 000 rows
// and one of 10 000 through pocwriter-cli's batch against a port that does not
// exist, so that every row fails at once and only the command line's own work
// is measured (checking the plan, the report, the progress). Time per row
// should stay flat: 10 000 rows at most about 10x the time of 1 000.
// Usage: bench_plan

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "cli/cli.h"
#include "link/serial_link.h"
#include "unrecorded_io.h"

namespace {

QString Plan(const QTemporaryDir& dir, int rows) {
  QByteArray csv = "ip,account,password,switch\n";
  for (int i = 1; i <= rows; ++i) csv += "10.0.0.1,A" + QByteArray::number(i) + ",pw" + QByteArray::number(i) + ",on\n";
  const QString path = dir.filePath(QStringLiteral("plan%1.csv").arg(rows));
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(csv) == csv.size() ? path : QString();
}

// Wall time in milliseconds of a batch of `rows`, or -1 when it did not run.
double Run(const QTemporaryDir& dir, int rows) {
  const QString plan = Plan(dir, rows);
  if (plan.isEmpty()) return -1;
  pw::bench::UnrecordedIo io(QStringLiteral("708219"));
  const pw::cli::LinkFactory serial = [](const QString&) { return std::make_unique<pw::SerialLink>(); };
  QElapsedTimer wall;
  wall.start();
  const int code = pw::cli::RunCli({"batch", plan, "--ports", dir.filePath("no-such-port"), "--no-pause", "--report",
                                    dir.filePath(QStringLiteral("report%1.csv").arg(rows))},
                                   io, serial);
  const double ms = wall.nsecsElapsed() / 1e6;
  return code == 9 ? ms : -1;  // every row fails: the port is not there
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const double small = Run(dir, 1000);
  const double large = Run(dir, 10000);
  if (small < 0 || large < 0) {
    std::fprintf(stderr, "bench_plan: a batch did not run to its end\n");
    return 1;
  }
  std::printf("bench_plan: 1000 rows %.0f ms (%.3f ms/row), 10000 rows %.0f ms (%.3f ms/row), ratio %.2f (target <= ~10)\n",
              small, small / 1000, large, large / 10000, large / small);
  return 0;
}
