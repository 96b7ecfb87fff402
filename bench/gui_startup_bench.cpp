// bench_gui_startup: what pocwriter costs to start. pocwriter up to its main
// window's first painted frame against a plain Qt Widgets program with the same
// controls and Chinese captions, run alternately so that both see the same
// machine, offscreen. Prints the ratios of the median wall times, of the
// median CPU times (user and system; steadier than wall time on a machine
// that others share) and of the median peak memory; where valgrind is
// installed, also the ratio of the instructions each executes, which is the
// same from run to run whatever else the machine does. Targets: time <= 1.3,
// memory <= 1.25.
// Usage: bench_gui_startup [RUNS]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include "median.h"

namespace {

struct Sample {
  double ms = -1;
  double cpuMs = -1;
  double kib = -1;
};

// CPU time of the children waited for so far.
double ChildrenCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

Sample Run(const QString& program, const QString& home) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), home);  // pocwriter's settings stay out of the user's
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
  p.setProcessEnvironment(env);
  const double cpuBefore = ChildrenCpuMs();
  QElapsedTimer wall;
  wall.start();
  p.start(program, {});
  // The program writes its peak memory once its first frame is painted: the
  // wall time ends there, and leaves out how long the system takes to tear
  // the process down.
  Sample s;
  QByteArray out;
  while (!out.contains('\n') && p.waitForReadyRead(30000)) out += p.readAllStandardOutput();
  s.ms = wall.nsecsElapsed() / 1e6;
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  s.cpuMs = ChildrenCpuMs() - cpuBefore;
  out += p.readAllStandardOutput();
  for (const QByteArray& line : out.split('\n'))
    if (line.startsWith("maxrss_kib ")) s.kib = line.mid(11).toDouble();
  return s;
}

// The instructions the program executes, counted by valgrind; -1 without it.
double Instructions(const QString& program, const QString& home) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("valgrind"), {QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=/dev/null"), program});
  if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
  for (const QByteArray& line : p.readAllStandardError().split('\n')) {
    const int at = line.indexOf("Collected : ");
    if (at >= 0) return line.mid(at + 12).trimmed().toDouble();
  }
  return -1;
}

}  // namespace

using pw::bench::Median;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
  const QString pocwriter = QStringLiteral(POCWRITER_FIRST_PAINT);
  const QString minimal = QStringLiteral(MINIMAL_WIDGETS_APP);
  QTemporaryDir home;

  Run(pocwriter, home.path());  // both into the page cache first
  Run(minimal, home.path());
  std::vector<double> pMs, mMs, pCpu, mCpu, pKib, mKib;
  for (int i = 0; i < runs; ++i) {
    const Sample p = Run(pocwriter, home.path());
    const Sample m = Run(minimal, home.path());
    if (p.ms < 0 || m.ms < 0 || p.kib < 0 || m.kib < 0) {
      std::fprintf(stderr, "bench_gui_startup: a program failed to run\n");
      return 1;
    }
    pMs.push_back(p.ms);
    mMs.push_back(m.ms);
    pCpu.push_back(p.cpuMs);
    mCpu.push_back(m.cpuMs);
    pKib.push_back(p.kib);
    mKib.push_back(m.kib);
  }
  const double pt = Median(pMs), mt = Median(mMs), pm = Median(pKib), mm = Median(mKib);
  const double pc = Median(pCpu), mc = Median(mCpu);
  std::printf("bench_gui_startup: pocwriter to first paint %.1f ms, %.0f KiB; plain widgets program %.1f ms, %.0f KiB (medians of %d, offscreen)\n",
              pt, pm, mt, mm, runs);
  std::printf("bench_gui_startup: CPU time %.1f ms against %.1f ms (medians)\n", pc, mc);
  std::printf("bench_gui_startup: time ratio %.2f, CPU time ratio %.2f (target <= 1.3), memory ratio %.2f (target <= 1.25)\n",
              pt / mt, pc / mc, pm / mm);
  const double pi = Instructions(pocwriter, home.path()), mi = Instructions(minimal, home.path());
  if (pi > 0 && mi > 0)
    std::printf("bench_gui_startup: instructions %.1f M against %.1f M, ratio %.2f (target <= 1.3)\n", pi / 1e6,
                mi / 1e6, pi / mi);
  else
    std::printf("bench_gui_startup: instructions not counted (valgrind is not installed)\n");
  return 0;
}
