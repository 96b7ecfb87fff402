/*
 * Puts the signal behind a stop request into words and builds the interruption message around
 * them.
 */
#include "programming/interruption.h"

#include <csignal>

#include "link/stop_request.h"

namespace pw::programming {

QString StopCause() {
  const int signal = stop::Signal();
  if (signal == SIGINT) return QStringLiteral("收到 Ctrl+C（SIGINT）");
  if (signal == SIGTERM) return QStringLiteral("收到 SIGTERM");
  if (signal == kHangUpSignal) return QStringLiteral("收到 SIGHUP（终端已关闭）");
  // Other signals are named by number; without a positive number, only the request itself is
  // reported.
  if (signal > 0) return QStringLiteral("收到信号 %1").arg(signal);
  return QStringLiteral("收到停止请求");
}

QString Interrupted(const QString& what) {
  return QStringLiteral("已中断：%1，%2").arg(StopCause(), what);
}

}  // namespace pw::programming
