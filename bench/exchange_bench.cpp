// bench_exchange: how close a main write and a main read through SerialLink
// come to the sum of their fixed waits, and how much CPU they burn meanwhile.
// The radio runs as the pocwriter-radio-sim process, so only the writer's own
// CPU time is counted. Targets: wall / waits <= 1.02, CPU / wall <= 2%.
// Then the same with quick timing, against fixed and against the line's own
// floor: the bytes at 10 bits each at 57600 baud, plus the tool's default
// answer times. Targets: quick / fixed <= 0.15, quick / floor <= 3.
// Usage: bench_exchange [RUNS]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "link/serial_link.h"
#include "pages/main/main_exchange.h"
#include "radio_tool.h"

namespace {

using namespace pw;

// Adds up the waits the exchange asks for, so the ratio needs no table of them.
class TimedLink : public SerialLink {
 public:
  void pumpDelay(int ms) override {
    waitedMs += ms;
    SerialLink::pumpDelay(ms);
  }
  qint64 waitedMs = 0;
};

// The tool's default answer times (pocwriter-radio-sim --help).
constexpr double kAnswerMs = 30;
constexpr double kWriteAnswerMs = 60;

// The bytes both ways and the radio's answer times: what no timing can beat.
struct Floor {
  qint64 bytes = 0;
  int commands = 0;
  int writes = 0;
  double ms() const { return bytes * 10 * 1000.0 / 57600 + commands * kAnswerMs + writes * kWriteAnswerMs; }
};

class Messages : public MessageSink {
 public:
  void show(const QString& text) override { texts.append(text); }
  QStringList texts;
};

qint64 ProcessCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct Measured {
  bool ok = false;
  double wallMs = 0;
  double cpuMs = 0;
  Floor floor;
};

Measured Measure(const char* name, TimedLink& link,
                 const std::function<Outcome(Link&, MessageSink&)>& exchange) {
  const bool fixed = link.timing() == Timing::Fixed;
  Messages messages;
  link.waitedMs = 0;
  Floor floor;
  QObject counter;
  QObject::connect(&link, &Link::sent, &counter, [&floor](const QByteArray& bytes) {
    floor.bytes += bytes.size();
    ++floor.commands;
    if (bytes.startsWith('W')) ++floor.writes;
  });
  QObject::connect(&link, &Link::received, &counter, [&floor](const QByteArray& bytes) { floor.bytes += bytes.size(); });
  QElapsedTimer wall;
  const qint64 cpuBefore = ProcessCpuNs();
  wall.start();
  const Outcome outcome = exchange(link, messages);
  const qint64 wallNs = wall.nsecsElapsed();
  const qint64 cpuNs = ProcessCpuNs() - cpuBefore;

  const double wallMs = wallNs / 1e6;
  const double waitRatio = link.waitedMs > 0 ? wallMs / double(link.waitedMs) : 0.0;
  const double cpuShare = wallNs > 0 ? 100.0 * double(cpuNs) / double(wallNs) : 0.0;
  const QByteArray said = messages.texts.join(QLatin1Char(' ')).toUtf8();
  // The whole waits' targets hold for fixed timing; quick timing is held to
  // the fixed exchange and the line's floor (Compare).
  if (fixed)
    std::printf("%-10s %-12s wall %8.1f ms  waits %5lld ms  wall/waits %.4f (target <= 1.02)  "
                "CPU %6.1f ms = %5.2f%% of wall (target <= 2%%)\n",
                name, said.constData(), wallMs, static_cast<long long>(link.waitedMs), waitRatio, cpuNs / 1e6,
                cpuShare);
  else
    std::printf("%-10s %-12s wall %8.1f ms  CPU %6.1f ms\n", name, said.constData(), wallMs, cpuNs / 1e6);
  std::fflush(stdout);
  return {outcome == Outcome::Ok, wallMs, cpuNs / 1e6, floor};
}

void Compare(const char* name, const Measured& fixed, const Measured& quick) {
  std::printf("%-10s quick %7.1f ms  fixed %7.1f ms  quick/fixed %.3f (target <= 0.15)  "
              "floor %6.1f ms  quick/floor %.2f (target <= 3)  CPU quick/fixed %.2f\n",
              name, quick.wallMs, fixed.wallMs, fixed.wallMs > 0 ? quick.wallMs / fixed.wallMs : 0.0,
              quick.floor.ms(), quick.floor.ms() > 0 ? quick.wallMs / quick.floor.ms() : 0.0,
              fixed.cpuMs > 0 ? quick.cpuMs / fixed.cpuMs : 0.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int runs = 1;
  if (argc > 1) runs = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());

  QProcess radio;
  const std::optional<QString> tool = bench::StartRadioTool(radio, "bench_exchange");
  if (!tool) return 1;
  const QString device = *tool;

  mainpage::MainValues values = bench::BenchMainValues();
  const mainpage::MainPageHooks hooks = bench::BenchMainHooks(values);

  TimedLink link;
  bool ok = true;
  const auto write = [&](Link& l, MessageSink& m) { return mainpage::WriteMain(l, m, device, hooks); };
  const auto read = [&](Link& l, MessageSink& m) { return mainpage::ReadMain(l, m, device, hooks); };
  for (int run = 0; run < runs; ++run) {
    link.setTiming(Timing::Fixed);
    const Measured fixedWrite = Measure("main write", link, write);
    const Measured fixedRead = Measure("main read", link, read);
    link.setTiming(Timing::Quick);
    const Measured quickWrite = Measure("quick write", link, write);
    const Measured quickRead = Measure("quick read", link, read);
    ok &= fixedWrite.ok && fixedRead.ok && quickWrite.ok && quickRead.ok;
    Compare("main write", fixedWrite, quickWrite);
    Compare("main read", fixedRead, quickRead);
  }

  radio.terminate();
  radio.waitForFinished(5000);
  return ok ? 0 : 1;
}
