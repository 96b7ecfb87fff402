/*
 * Derives progress text from the frames sent and shows it for a batch. ProgressBoard keeps one
 * status per port; a terminal gets the whole block redrawn at every update, other outputs get one
 * line per milestone.
 */
#include "cli/progress.h"

#include "link/frames.h"

namespace pw::cli {

// Write and read frames are told apart by first byte and length; anything unmatched gives an empty
// string, which callers skip.
QString StepOf(const QByteArray& frame) {
  if (frame == frames::EchoOff()) return QStringLiteral("连接");
  if (frame.startsWith(frames::kLoginPrefix)) return QStringLiteral("登录");
  if (frame.size() > 4 && frame[0] == 'W') return QStringLiteral("写入");
  if (frame.size() == 4 && frame[0] == 'R') return QStringLiteral("读回校验");
  return QString();
}

QString FitColumns(const QString& line, int columns) {
  if (columns <= 0) return line;
  int used = 0;
  // With 6 columns, 5 are usable: "ab写入" reaches 4 after 写, and 入 would make 6, so "ab写" is
  // returned.
  for (int i = 0; i < line.size(); ++i) {
    const int w = line[i].unicode() >= 0x1100 ? 2 : 1;
    if (used + w > columns - 1) return line.left(i);  // never the last column: it wraps
    used += w;
  }
  return line;
}

ProgressBoard::ProgressBoard(Io& io, const QStringList& ports)
    : io_(io), ports_(ports), live_(io.errIsTerminal()) {
  for (int i = 0; i < ports_.size(); ++i) status_.append(QStringLiteral("等待"));
  for (const QString& port : ports_) width_ = std::max(width_, int(port.size()));
}

QString ProgressBoard::lineOf(int port) const {
  return ports_[port].leftJustified(width_) + QStringLiteral("  ") + status_[port];
}

void ProgressBoard::redraw() {
  QString text;
  // Every line ends in a newline, leaving the cursor just below the block, so moving up one line
  // per port returns to its top. This holds only while no line wraps, hence FitColumns.
  if (drawn_) text += QStringLiteral("\x1b[%1A").arg(ports_.size());
  const int columns = io_.terminalColumns();
  for (int i = 0; i < ports_.size(); ++i)
    text += QStringLiteral("\r\x1b[2K") + FitColumns(lineOf(i), columns) + QLatin1Char('\n');
  io_.err(text);
  drawn_ = true;
}

void ProgressBoard::update(int port, const QString& status, bool milestone) {
  status_[port] = status;
  if (live_) redraw();
  else if (milestone) io_.err(lineOf(port) + QLatin1Char('\n'));
}

void ProgressBoard::close() { drawn_ = false; }

}  // namespace pw::cli
