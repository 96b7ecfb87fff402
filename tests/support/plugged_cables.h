#pragma once
// Cables on which simulated radios are plugged in and taken away again as
// each port's virtual clock goes on: which radio a port reaches at a time,
// and every frame each radio (or nobody) got. For the station's tests, from
// the command line and from the window alike.

#include <QMap>
#include <QMutex>
#include <QString>
#include <functional>
#include <limits>
#include <map>
#include <memory>

#include "link/frames.h"
#include "sim/radio.h"
#include "support/virtual_link.h"

namespace pw::sim {

inline constexpr qint64 kForever = std::numeric_limits<qint64>::max();

// A radio on a cable from `from` until `until` (virtual ms of the port's
// clock), and only once `when` holds, if given.
struct Plugged {
  sim::Radio* radio;
  qint64 from = 0;
  qint64 until = kForever;
  std::function<bool()> when = {};
};

// The cables of one run: which radio each port reaches as its clock goes on,
// and every frame each radio (or nobody) got.
class Cables {
 public:
  void plug(const QString& port, const Plugged& p) { plugged_[port].append(p); }
  // Called on the port's thread at each turn of its clock.
  std::function<void(const QString& port, qint64 now, sim::Radio* attached)> onTurn;

  std::function<std::unique_ptr<Link>(const QString& port)> factory() {
    return [this](const QString& port) -> std::unique_ptr<Link> {
      sim::Radio* nobody = nullptr;
      {
        QMutexLocker lock(&mutex_);
        auto& n = nobodies_[port];
        if (!n) n = std::make_unique<sim::Radio>();
        nobody = n.get();
      }
      auto link = std::make_unique<sim::VirtualLink>(*nobody);
      sim::VirtualLink* raw = link.get();
      auto current = std::make_shared<sim::Radio*>(nullptr);
      const auto choose = [this, port, raw, current, nobody](qint64 now) {
        sim::Radio* radio = nullptr;
        for (const Plugged& p : plugged_.value(port))
          if (p.from <= now && now < p.until && (!p.when || p.when())) radio = p.radio;
        *current = radio;
        raw->setRadio(radio ? *radio : *nobody);
        raw->setRadioAttached(radio != nullptr);
        if (onTurn) onTurn(port, now, radio);
      };
      choose(0);
      raw->onTurn = choose;
      QObject::connect(raw, &Link::sent, raw, [this, current](const QByteArray& bytes) {
        QMutexLocker lock(&mutex_);
        frames_[*current].append(bytes);
      });
      return link;
    };
  }

  // The read frames a radio got before its first settings frame (a login,
  // "RKMB_DRX…", is not one).
  int readsBeforeWrite(sim::Radio* radio) {
    QMutexLocker lock(&mutex_);
    int n = 0;
    for (const QByteArray& frame : frames_.value(radio)) {
      if (frame.startsWith('W')) break;
      if (frame.startsWith('R') && !frame.startsWith(frames::kLoginPrefix)) ++n;
    }
    return n;
  }

  // The settings frames a radio got (nullptr: sent where no radio was).
  int settingsFrames(sim::Radio* radio) {
    QMutexLocker lock(&mutex_);
    int n = 0;
    for (const QByteArray& frame : frames_.value(radio))
      if (frame.startsWith('W')) ++n;
    return n;
  }

 private:
  // Each port's stand-in while no radio is there: never answers, the link
  // being told no radio is attached.
  std::map<QString, std::unique_ptr<sim::Radio>> nobodies_;
  QMap<QString, QList<Plugged>> plugged_;
  QMutex mutex_;
  QMap<sim::Radio*, QList<QByteArray>> frames_;
};

inline QString AccountOf(const sim::Radio& radio) {
  const int n = static_cast<unsigned char>(radio.memory()[0x20]);
  return n == 0xFF ? QString() : QString::fromLatin1(radio.memory().mid(0x21, n));
}

}  // namespace pw::sim
