/*
 * Turns exchange events into short status texts and shows one status line per port. On a terminal,
 * update() marks a line as pending and drawPending() rewrites the pending lines in place, which
 * works only while the cursor rests just below the block. Elsewhere only milestones are printed,
 * as plain lines.
 */
#include "cli/terminal/progress.h"

namespace pw::cli {

QString StepText(const ExchangeEvent& event) {
  using K = ExchangeEvent::Kind;
  switch (event.kind) {
    case K::AttemptBegun:
      // The count tells a retry from the first try.
      return event.attempt > 1 ? QStringLiteral("登录（第%1次）").arg(event.attempt) : QStringLiteral("登录");
    case K::LoggedIn:
      return event.direction == Direction::Write ? QStringLiteral("写入") : QStringLiteral("读取");
    case K::Written: return QStringLiteral("读回校验");
    case K::WriteNotAcknowledged: return QStringLiteral("写入未被确认");
    case K::ReadShort: return QStringLiteral("回复不完整");
    case K::NotVerified: return QStringLiteral("读回不符");
    case K::Verified: return QStringLiteral("校验通过");
    case K::HungUp: return QStringLiteral("串口在通讯中断开");
    case K::WrittenUnverified: return QStringLiteral("已写入但未校验");
    case K::Stopped: return QStringLiteral("已中断，不再发送");
    case K::Begun:
    case K::PortNotOpened:
    case K::ReadBack:
    case K::Succeeded: break;
  }
  return QString();
}

QString FitColumns(const QString& line, int columns) {
  if (columns <= 0) return line;
  int used = 0;
  for (int i = 0; i < line.size(); ++i) {
    const int w = line[i].unicode() >= 0x1100 ? 2 : 1;
    // With 6 columns, "COM3等待" is cut to "COM3": four columns are used, and the next character
    // would make 6, over the limit of 5.
    if (used + w > columns - 1) return line.left(i);  // never the last column: it wraps
    used += w;
  }
  return line;
}

ProgressBoard::ProgressBoard(Io& io, const QStringList& ports)
    : io_(io),
      ports_(ports),
      pending_(ports.size(), false),
      afterMilestone_(ports.size(), false),
      drawnAt_(ports.size()),
      live_(io.errIsTerminal()) {
  for (int i = 0; i < ports_.size(); ++i) status_.append(QStringLiteral("等待"));
  for (const QString& port : ports_) width_ = std::max(width_, int(port.size()));
}

QString ProgressBoard::lineOf(int port) const {
  return ports_[port].leftJustified(width_) + QStringLiteral("  ") + status_[port];
}

// The cursor rests below the block; a changed line is reached by moving up
// to it and back.
void ProgressBoard::drawPending() {
  const int columns = io_.terminalColumns();
  const int n = int(ports_.size());
  QString text;
  for (int i = 0; i < n; ++i) {
    if (drawn_ && !pending_[i]) continue;
    // The cut matters for more than looks: a wrapped line would take two rows and put the cursor
    // moves below off.
    const QString line = QStringLiteral("\r\x1b[2K") + FitColumns(lineOf(i), columns);
    if (drawn_) text += QStringLiteral("\x1b[%1A").arg(n - i) + line + QStringLiteral("\r\x1b[%1B").arg(n - i);
    else text += line + QLatin1Char('\n');
    pending_[i] = false;
    drawnAt_[i].start();
  }
  if (!text.isEmpty()) io_.err(text);
  drawn_ = true;
}

void ProgressBoard::update(int port, const QString& status, bool milestone) {
  status_[port] = status;
  if (!live_) {
    if (milestone) io_.err(lineOf(port) + QLatin1Char('\n'));
    return;
  }
  pending_[port] = true;
  // A step that is not due stays pending, and goes out with the next draw that any port causes, or
  // with close().
  const bool due = milestone || afterMilestone_[port] || !drawnAt_[port].isValid() ||
                   drawnAt_[port].hasExpired(kStepIntervalMs);
  // Stored after `due` is worked out, so that the test above sees the update before this one.
  afterMilestone_[port] = milestone;
  if (due) drawPending();
}

void ProgressBoard::close() {
  if (live_ && drawn_) drawPending();
  // The next draw then takes the path for a first block, which prints every port's line, changed
  // or not.
  drawn_ = false;
}

}  // namespace pw::cli
