#pragma once
// What a window shows of a running order, from the ports' news: one tile per
// port (its state in a word, with the step, the account or the message), the
// radios written per hour, and the last results. No widget: the window only
// paints it.

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "station/port_news.h"

namespace pw::station {

struct Tile {
  // How the state is coloured.
  enum class Tone { Idle, Waiting, Busy, Good, Warning, Bad };
  Tone tone = Tone::Idle;
  QString state;   // in a word or two, shown large
  QString detail;  // the row and the step, the account or the message
  QString hint;    // what the dealer does next; may be empty
};

// Radios verified per hour, over the radios of the last minutes (a start
// with four cables finishes radios in bursts: the time since the start, or
// the span of the last few, would swing widely). Nothing is said before
// three are done.
class RadioRate {
 public:
  static constexpr int kFirstAfter = 3;
  static constexpr qint64 kWindowMs = 10 * 60 * 1000;

  void start(qint64 now);
  void done(qint64 now);
  // Nullopt until kFirstAfter radios are done since the start.
  std::optional<int> perHour(qint64 now) const;
  // "每小时 N 台"; "每小时 — 台" before there is a rate.
  static QString Text(std::optional<int> perHour);

 private:
  qint64 startedAt_ = 0;
  int done_ = 0;
  QList<qint64> recent_;  // when each radio of the last kWindowMs was done
};

class StationBoard {
 public:
  // The results kept for the short list.
  static constexpr int kLastResults = 6;

  // `now` gives the time in milliseconds since the epoch (virtual in tests).
  StationBoard(const QStringList& ports, std::function<qint64()> now);

  // A new start: every tile waits, the rate starts again; the last results stay.
  void started();
  void stopped();
  void take(const PortNews& news);

  const QStringList& ports() const { return ports_; }
  const QList<Tile>& tiles() const { return tiles_; }
  // Newest first, each "时:分:秒  端口  第N行  结果".
  const QStringList& lastResults() const { return last_; }
  // Radios verified per hour over the last minutes, once three are done
  // since the start (RadioRate); 0 before.
  int perHour() const;
  std::optional<int> ratePerHour() const;
  // "每小时 N 台", "每小时 — 台" before there is a rate.
  QString rateText() const;
  int verifiedSinceStart() const { return verified_; }
  // Ports that wait for the record, out of reach, to give their radio a row.
  int pausedForRecord() const { return int(paused_.size()); }

 private:
  void remember(const PortNews& news, const QString& what);

  QStringList ports_;
  std::function<qint64()> now_;
  QList<Tile> tiles_;
  QStringList last_;
  QSet<int> paused_;
  RadioRate rate_;
  int verified_ = 0;
};

}  // namespace pw::station
