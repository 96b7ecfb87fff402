// bench_station: an order programmed as a dealer does it, radio after radio on
// four cables, through pocwriter-cli batch --watch as shipped (the record
// kept, a backup read before each write). Each cable is a pocwriter-radio-sim
// of its own that answers nothing until a radio "arrives" on it (told on its
// standard input): the cable stays, as a real one does, so a look already
// under way reaches a radio switched on meanwhile. Once its write is over the
// radio is taken away after a short while, and the next one, a new radio,
// comes a random while later, as a dealer's hands go. Prints, at fixed and at
// quick timing:
//  - from a radio's arrival to the first frame of its write (the exchange
//    that writes: its open, echo-off and login, then the write frame), the
//    median and the largest (target: at most one look-for interval plus one
//    exchange, the read that finds the radio and is kept as its backup);
//    and to the write frame itself;
//  - the order's wall time against the ideal: the last radio's arrival on
//    each cable plus one backup and one write, which a lone radio is timed
//    for first (target: at most 1.1).
// Usage: bench_station [RADIOS PER CABLE, default 3]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "cli/cli.h"
#include "link/forwarding_link.h"
#include "link/serial_link.h"
#include "link/stop_request.h"
#include "unrecorded_io.h"

namespace {

constexpr int kCables = 4;
constexpr int kLookIntervalMs = 1000;  // what batch --watch waits between looks
const QString kDealerPassword = QStringLiteral("246810");

// What the ports did, in the bench's clock: the first write after each
// radio's arrival (the first frame of the exchange that writes, and its
// write frame), each exchange that wrote and closed the port, and how long
// each exchange that only read took (the look that found a radio, a backup).
struct Seen {
  QMutex mutex;
  std::map<QString, qint64> firstWrite;       // cable -> ms; cleared as a radio arrives
  std::map<QString, qint64> firstWriteFrame;  // cable -> ms of the write frame itself; likewise
  std::map<QString, int> writesEnded;         // cable -> exchanges with a write frame, closed
  std::vector<qint64> readExchanges;          // ms from open to close
};

class TimedLink : public pw::ForwardingLink {
 public:
  TimedLink(std::unique_ptr<pw::Link> inner, QString cable, Seen& seen, const QElapsedTimer& clock)
      : ForwardingLink(std::move(inner)), cable_(std::move(cable)), seen_(seen), clock_(clock) {}
  void open() override {
    opened_ = clock_.elapsed();
    firstFrame_ = -1;
    read_ = false;
    ForwardingLink::open();
  }
  void write(const QByteArray& bytes) override {
    const qint64 now = clock_.elapsed();
    if (firstFrame_ < 0) firstFrame_ = now;
    if (bytes.size() == 4 && bytes.startsWith('R')) read_ = true;  // not the login, which starts with R too
    if (bytes.startsWith('W')) {
      wrote_ = true;
      QMutexLocker lock(&seen_.mutex);
      seen_.firstWrite.try_emplace(cable_, firstFrame_);
      seen_.firstWriteFrame.try_emplace(cable_, now);
    }
    ForwardingLink::write(bytes);
  }
  void close() override {
    ForwardingLink::close();
    QMutexLocker lock(&seen_.mutex);
    if (!wrote_) {
      if (read_) seen_.readExchanges.push_back(clock_.elapsed() - opened_);
      read_ = false;
      return;
    }
    wrote_ = false;
    ++seen_.writesEnded[cable_];
  }

 private:
  QString cable_;
  Seen& seen_;
  const QElapsedTimer& clock_;
  qint64 opened_ = 0;
  qint64 firstFrame_ = -1;
  bool read_ = false;
  bool wrote_ = false;
};

bool WriteFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// One cable: its radios, one after another.
struct Cable {
  QString path;  // the name the station is given: a link to the cable's terminal
  std::unique_ptr<QProcess> sim;  // the cable, and whichever radio is on it
  bool radioOn = false;
  int arrived = 0;   // radios so far
  int endsSeen = 0;  // write exchanges seen ended, the backup's own not counted
  std::vector<qint64> arrivals;
  qint64 lastArrival = 0;
  bool leaving = false;
};

struct Run {
  double wallMs = 0;
  double idealMs = 0;
  std::vector<qint64> toFirstWrite;       // to the first frame of the exchange that writes
  std::vector<qint64> toFirstWriteFrame;  // to its write frame
  qint64 readExchangeMs = 0;              // the median exchange that only read
  bool ok = false;
};

class Order : public QObject {
 public:
  Order(const QTemporaryDir& dir, int perCable, quint32 seed, const QString& timing)
      : dir_(dir), perCable_(perCable), random_(seed), timing_(timing) {}

  // A lone radio's backup and write, on a port of its own: the exchange the ideal counts per radio.
  static double LoneRadioMs(const QTemporaryDir& dir, const QString& profile, const QString& timing) {
    QProcess radio;
    const QString link = dir.filePath(QStringLiteral("lone-%1").arg(timing));
    if (StartRadio(radio, link).isEmpty()) return -1;
    const QString plan = dir.filePath(QStringLiteral("lone-%1.csv").arg(timing));
    WriteFile(plan, "account,password\nlone1,pw1\n");
    pw::bench::RecordedIo io(kDealerPassword, dir.filePath(QStringLiteral("lone-%1.sqlite").arg(timing)));
    QElapsedTimer wall;
    wall.start();
    const int code = pw::cli::RunCli({"batch", plan, "--profile", profile, "--ports", link, "--no-pause", "--timing", timing},
                                     io, [](const QString&) { return std::make_unique<pw::SerialLink>(); });
    const double ms = wall.nsecsElapsed() / 1e6;
    Stop(radio);
    return code == 0 ? ms : -1;
  }

  Run run(const QString& profile) {
    const int rows = kCables * perCable_;
    QByteArray csv = "account,password\n";
    for (int i = 1; i <= rows; ++i) csv += "st" + QByteArray::number(i) + ",pw" + QByteArray::number(i) + "\n";
    const QString plan = dir_.filePath(QStringLiteral("order-%1.csv").arg(timing_));
    WriteFile(plan, csv);
    QStringList ports;
    cables_.resize(kCables);
    for (int c = 0; c < kCables; ++c) {
      Cable& cable = cables_[c];
      cable.path = dir_.filePath(QStringLiteral("%1-cable%2").arg(timing_).arg(c));
      cable.sim = std::make_unique<QProcess>();
      if (StartRadio(*cable.sim, cable.path, {QStringLiteral("--silent"), QStringLiteral("--switch-stdin")}).isEmpty())
        return {};
      ports << cable.path;
      // The first radios come within the first few seconds, each cable on its own.
      QTimer::singleShot(int(random_.bounded(3000)), this, [this, c] { arrive(c); });
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, this, [this] { watch(); });
    poll.start(20);
    // A row held unverified would keep the order open for good: it is stopped
    // as Ctrl+C would, and the run counts as failed.
    QTimer::singleShot(perCable_ * 60000, this, [] { pw::stop::Request(SIGINT); });

    pw::bench::RecordedIo io(kDealerPassword, dir_.filePath(QStringLiteral("order-%1.sqlite").arg(timing_)));
    clock_.start();
    const pw::cli::LinkFactory links = [this](const QString& port) -> std::unique_ptr<pw::Link> {
      return std::make_unique<TimedLink>(std::make_unique<pw::SerialLink>(), port, seen_, clock_);
    };
    const int code = pw::cli::RunCli({"batch", plan, "--profile", profile, "--ports", ports.join(','), "--watch",
                                      "--timing", timing_},
                                     io, links);
    pw::stop::Clear();
    Run r;
    r.wallMs = clock_.nsecsElapsed() / 1e6;
    poll.stop();
    r.ok = code == 0;
    qint64 lastArrival = 0;
    for (Cable& cable : cables_) {
      lastArrival = std::max(lastArrival, cable.lastArrival);
      leave(cable);
      Stop(*cable.sim);
    }
    r.toFirstWrite = toFirstWrite_;
    r.toFirstWriteFrame = toFirstWriteFrame_;
    std::vector<qint64> reads = seen_.readExchanges;
    std::sort(reads.begin(), reads.end());
    if (!reads.empty()) r.readExchangeMs = reads[reads.size() / 2];
    r.idealMs = double(lastArrival);
    return r;
  }

 private:
  // Starts a radio and points `link` at it; its terminal, or empty when it did not start.
  static QString StartRadio(QProcess& radio, const QString& link, const QStringList& extra = {}) {
    radio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    radio.start(QStringLiteral(POCWRITER_RADIO_SIM), QStringList{QStringLiteral("--password"), kDealerPassword} + extra);
    if (!radio.waitForStarted(10000)) return QString();
    while (!radio.canReadLine())
      if (!radio.waitForReadyRead(10000)) return QString();
    const QString terminal = QString::fromLocal8Bit(radio.readLine()).trimmed();
    return PointAt(link, terminal) ? terminal : QString();
  }
  static bool PointAt(const QString& link, const QString& terminal) {
    QFile::remove(link);
    return QFile::link(terminal, link);
  }
  static void Stop(QProcess& radio) {
    radio.terminate();
    radio.waitForFinished(5000);
  }

  void arrive(int c) {
    Cable& cable = cables_[c];
    if (cable.arrived >= perCable_) return;
    {
      // Its first write frame is the one after this arrival.
      QMutexLocker lock(&seen_.mutex);
      seen_.firstWrite.erase(cable.path);
      seen_.firstWriteFrame.erase(cable.path);
    }
    if (!Switch(cable, "new\n")) {
      std::fprintf(stderr, "bench_station: a radio could not be put on its cable\n");
      return;
    }
    cable.radioOn = true;
    ++cable.arrived;
    cable.lastArrival = clock_.elapsed();
    cable.arrivals.push_back(cable.lastArrival);
    cable.leaving = false;
  }

  static bool Switch(Cable& cable, const char* line) {
    cable.sim->write(line);
    return cable.sim->waitForBytesWritten(5000);
  }

  void leave(Cable& cable) {
    if (!cable.radioOn) return;
    Switch(cable, "off\n");
    cable.radioOn = false;
  }

  // Each radio whose write is over is taken away after a moment, and the
  // next one comes a while later: a dealer's hands, not the program, set the pace.
  void watch() {
    QMutexLocker lock(&seen_.mutex);
    for (int c = 0; c < kCables; ++c) {
      Cable& cable = cables_[c];
      if (!cable.radioOn || cable.leaving) continue;
      const auto first = seen_.firstWrite.find(cable.path);
      const int ended = seen_.writesEnded[cable.path];
      if (first == seen_.firstWrite.end() || ended == cable.endsSeen) continue;
      cable.endsSeen = ended;
      cable.leaving = true;
      toFirstWrite_.push_back(first->second - cable.lastArrival);
      toFirstWriteFrame_.push_back(seen_.firstWriteFrame[cable.path] - cable.lastArrival);
      const int dwell = 300 + int(random_.bounded(700));
      const int gap = 200 + int(random_.bounded(1800));
      QTimer::singleShot(dwell, this, [this, c, gap] {
        leave(cables_[c]);
        QTimer::singleShot(gap, this, [this, c] { arrive(c); });
      });
    }
  }

  const QTemporaryDir& dir_;
  const int perCable_;
  QRandomGenerator random_;
  const QString timing_;
  std::vector<Cable> cables_;
  Seen seen_;
  QElapsedTimer clock_;
  std::vector<qint64> toFirstWrite_;
  std::vector<qint64> toFirstWriteFrame_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int perCable = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
  QTemporaryDir dir;
  const QString profile = dir.filePath(QStringLiteral("shared.json"));
  WriteFile(profile, R"({"format": "pocwriter-profile", "version": 1,
      "main": {"ip": "192.168.1.10", "switch": "on"}})");

  bool ok = true;
  for (const QString& timing : {QStringLiteral("fixed"), QStringLiteral("quick")}) {
    const double lone = Order::LoneRadioMs(dir, profile, timing);
    Order order(dir, perCable, 20261218, timing);
    Run r = order.run(profile);
    ok = ok && r.ok && lone > 0;
    if (!r.ok || lone <= 0 || r.toFirstWrite.empty()) {
      std::printf("%s timing: the order did not finish%s\n", qPrintable(timing), lone > 0 ? "" : " (the lone radio failed)");
      continue;
    }
    std::vector<qint64> waits = r.toFirstWrite;
    std::sort(waits.begin(), waits.end());
    std::vector<qint64> frames = r.toFirstWriteFrame;
    std::sort(frames.begin(), frames.end());
    const double ideal = r.idealMs + lone;
    const qint64 target = kLookIntervalMs + r.readExchangeMs;
    std::printf("%s timing, %d radios on %d cables: arrival to the first frame of its write median %lld ms, largest "
                "%lld ms (target <= look interval %d ms + one exchange %lld ms = %lld ms: %s)\n",
                qPrintable(timing), kCables * perCable, kCables, static_cast<long long>(waits[waits.size() / 2]),
                static_cast<long long>(waits.back()), kLookIntervalMs, static_cast<long long>(r.readExchangeMs),
                static_cast<long long>(target), waits.back() <= target ? "met" : "not met");
    std::printf("%s timing: arrival to the write frame itself (after the write's own login) median %lld ms, largest "
                "%lld ms\n",
                qPrintable(timing), static_cast<long long>(frames[frames.size() / 2]),
                static_cast<long long>(frames.back()));
    std::printf("%s timing: the order %.1f s, ideal %.1f s (last arrivals + one backup and write, %.1f s alone): "
                "ratio %.3f (target <= 1.1)\n",
                qPrintable(timing), r.wallMs / 1000, ideal / 1000, lone / 1000, r.wallMs / ideal);
    std::fflush(stdout);
  }
  return ok ? 0 : 1;
}
