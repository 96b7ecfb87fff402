/*
 * Turns the ports' news into what a window paints. take() replaces the tile of the port the news
 * names, and on the way keeps the set of ports paused for the record, the count and rate of
 * verified radios, and the short list of results. started() resets all of these but the list. The
 * rate is worked out afresh against the clock each time it is asked for. Nothing here locks, so
 * the calls belong on one thread.
 */
#include "station/station_board.h"

#include <algorithm>


namespace pw::station {
namespace {

// Row 0 stands for no row and gives an empty text, which Joined then leaves out.
QString RowText(int row) { return row ? QStringLiteral("第%1行").arg(row) : QString(); }

// Puts the gap only between two texts that both hold something, so chained calls leave no stray
// spaces when a row, message or label is missing.
QString Joined(const QString& a, const QString& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return a + QStringLiteral("  ") + b;
}

QString LabelText(const QString& label) { return label.isEmpty() ? QString() : QStringLiteral("标签 %1").arg(label); }

Tile Waiting() { return {Tile::Tone::Waiting, QStringLiteral("等待对讲机"), QString(), QString()}; }

}  // namespace

StationBoard::StationBoard(const QStringList& ports, std::function<qint64()> now)
    : ports_(ports), now_(std::move(now)) {
  // One tile per port, in the order of ports_. The list never changes length afterwards, so the
  // port number in the news is the index into both lists.
  for (int i = 0; i < ports_.size(); ++i) tiles_.append({Tile::Tone::Idle, QStringLiteral("未开始"), QString(), QString()});
}

void RadioRate::start(qint64 now) {
  startedAt_ = now;
  done_ = 0;
  recent_.clear();
}

// The total only grows while the times are trimmed to the window, so after a long pause the rate
// is 0, not missing.
void RadioRate::done(qint64 now) {
  ++done_;
  recent_.append(now);
  while (!recent_.isEmpty() && recent_.first() <= now - kWindowMs) recent_.removeFirst();
}

std::optional<int> RadioRate::perHour(qint64 now) const {
  if (done_ < kFirstAfter) return std::nullopt;
  // Counted again rather than taken from the list's size: time may have passed with no radio done
  // to trim it.
  int n = 0;
  for (qint64 at : recent_)
    if (at > now - kWindowMs) ++n;
  // Until a full window has passed, the divisor is the time since the start: 3 radios in 6 minutes
  // give 3 * 3600000 / 360000 = 30 an hour. Later it stays at 10 minutes, so 12 radios in the
  // window give 72.
  const qint64 span = std::min(kWindowMs, now - startedAt_);
  // Zero or negative when the clock has not moved since the start, or was set back.
  if (span <= 0) return std::nullopt;
  return int(n * 3600000.0 / span + 0.5);
}

QString RadioRate::Text(std::optional<int> perHour) {
  return perHour ? QStringLiteral("每小时 %1 台").arg(*perHour) : QStringLiteral("每小时 — 台");
}

void StationBoard::started() {
  for (Tile& t : tiles_) t = Waiting();
  paused_.clear();
  rate_.start(now_());
  verified_ = 0;
}

void StationBoard::stopped() {
  // A result stays shown; a port that was only looking says it looks no more.
  for (Tile& t : tiles_)
    if (t.tone == Tile::Tone::Waiting || t.tone == Tile::Tone::Busy) t = {Tile::Tone::Idle, QStringLiteral("已停止"), QString(), QString()};
}

void StationBoard::take(const PortNews& n) {
  if (n.port < 0 || n.port >= tiles_.size()) return;
  Tile& t = tiles_[n.port];
  using W = PortNews::What;
  // The record answered that port again (or the port is done).
  if (n.what == W::RecordDown)
    paused_.insert(n.port);
  else if (n.what != W::Looking && n.what != W::WaitingGone && n.what != W::WaitingLabel)
    paused_.remove(n.port);
  switch (n.what) {
    case W::Looking: t = Waiting(); break;
    case W::Writing: t = {Tile::Tone::Busy, QStringLiteral("写入中"), Joined(RowText(n.row), n.text), QString()}; break;
    case W::Verified:
      // Only this case counts a radio: one already done also shows as good, but nothing was
      // written to it again.
      ++verified_;
      rate_.done(now_());
      t = {Tile::Tone::Good, QStringLiteral("成功"),
           Joined(RowText(n.row), n.account.isEmpty() ? n.text : QStringLiteral("账号 %1").arg(n.account)),
           QStringLiteral("请换下一台")};
      remember(n, QStringLiteral("成功：账号 %1").arg(n.account));
      break;
    case W::AlreadyDone:
      t = {Tile::Tone::Good, QStringLiteral("已写过"),
           Joined(RowText(n.row), QStringLiteral("账号 %1，已校验，没有再写入").arg(n.account)),
           QStringLiteral("请换下一台")};
      remember(n, QStringLiteral("已写过：账号 %1").arg(n.account));
      break;
    case W::HoldsRow:
      t = {Tile::Tone::Warning, QStringLiteral("没有写入"),
           Joined(RowText(n.row), QStringLiteral("这台对讲机已有账号 %1（没有校验或正在另一串口写入）").arg(n.account)),
           QStringLiteral("请换下一台")};
      remember(n, QStringLiteral("没有写入：已有账号 %1").arg(n.account));
      break;
    case W::Failed:
      t = {Tile::Tone::Bad, QStringLiteral("失败"), Joined(Joined(RowText(n.row), n.text), LabelText(n.label)),
           n.row ? QStringLiteral("这一行会交给下一台") : QStringLiteral("请取下这台对讲机")};
      remember(n, QStringLiteral("失败：") + n.text);
      break;
    case W::LoginRefused:
      t = {Tile::Tone::Bad, QStringLiteral("失败"),
           Joined(QStringLiteral("经销商密码不对，对讲机没有登录，没有写入"), LabelText(n.label)),
           QStringLiteral("请在“批量编程”的“经销商密码”里输入这批对讲机的经销商密码，再取下重新接上这台对讲机")};
      remember(n, QStringLiteral("失败：经销商密码不对"));
      break;
    case W::NoPort:
      t = {Tile::Tone::Bad, QStringLiteral("没有这个串口"), n.text,
           QStringLiteral("请检查串口名称或数据线；其他串口照常写入")};
      break;
    case W::Unverified:
      t = {Tile::Tone::Bad, QStringLiteral("失败"), Joined(RowText(n.row), n.text),
           QStringLiteral("这一行只属于这台对讲机：再接上它会接着写入")};
      remember(n, QStringLiteral("没有校验：") + n.text);
      break;
    case W::NoRowLeft:
      t = {Tile::Tone::Waiting, QStringLiteral("没有可分配的行"), QStringLiteral("等待其他串口的结果"), QString()};
      break;
    case W::RecordDown:
      t = {Tile::Tone::Warning, QStringLiteral("暂停"), n.text,
           QStringLiteral("编程记录恢复后这台对讲机会接着写入")};
      break;
    // Place 3 reads as two radios ahead; place 1 is next in line.
    case W::WaitingLabel:
      t = {Tile::Tone::Busy, QStringLiteral("等待扫码"),
           n.place <= 1 ? QStringLiteral("下一个扫到的标签给这台对讲机")
                        : QStringLiteral("前面还有 %1 台对讲机等待标签").arg(n.place - 1),
           QString()};
      break;
    case W::WaitingGone: break;  // the result stays shown until the radio is taken away
    case W::Stopped:
      if (t.tone == Tile::Tone::Waiting || t.tone == Tile::Tone::Busy) t = {Tile::Tone::Idle, QStringLiteral("已停止"), QString(), QString()};
      break;
  }
}

std::optional<int> StationBoard::ratePerHour() const { return rate_.perHour(now_()); }

// 0 can mean too few radios so far or none within the window; ratePerHour() tells the two apart.
int StationBoard::perHour() const { return ratePerHour().value_or(0); }

QString StationBoard::rateText() const { return RadioRate::Text(ratePerHour()); }

void StationBoard::remember(const PortNews& n, const QString& what) {
  const QString time = QDateTime::fromMSecsSinceEpoch(now_()).toString(QStringLiteral("HH:mm:ss"));
  last_.prepend(Joined(Joined(Joined(time, ports_.value(n.port)), RowText(n.row)), what));
  while (last_.size() > kLastResults) last_.removeLast();
}

}  // namespace pw::station
