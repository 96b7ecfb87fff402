// bench_startup: what pocwriter-cli costs to start. `pocwriter-cli --help`
// against an empty QCoreApplication program, run alternately so that both see
// the same machine; the ratio of median wall times is printed. Target: <= 1.3.
// Usage: bench_startup [RUNS]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "median.h"

namespace {

// Wall time of one run in milliseconds, or -1 when the program failed.
double Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer wall;
  wall.start();
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
  return wall.nsecsElapsed() / 1e6;
}

}  // namespace

using pw::bench::Median;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
  const QString cli = QStringLiteral(POCWRITER_CLI);
  const QString empty = QStringLiteral(EMPTY_CORE_APP);

  std::vector<double> cliTimes, emptyTimes;
  Run(cli, {"--help"});  // both binaries into the page cache first
  Run(empty, {});
  for (int i = 0; i < runs; ++i) {
    const double c = Run(cli, {"--help"});
    const double e = Run(empty, {});
    if (c < 0 || e < 0) {
      std::fprintf(stderr, "bench_startup: a program failed to run\n");
      return 1;
    }
    cliTimes.push_back(c);
    emptyTimes.push_back(e);
  }
  const double c = Median(cliTimes), e = Median(emptyTimes);
  std::printf("bench_startup: pocwriter-cli --help %.2f ms, empty QCoreApplication %.2f ms (medians of %d)\n",
              c, e, runs);
  std::printf("bench_startup: ratio %.2f (target <= 1.3)\n", c / e);
  return 0;
}
