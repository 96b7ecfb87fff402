#pragma once
// What the command line says when it was told to stop (stop_request.h): the
// signal in words, and the message that starts with "已中断：".

#include <QString>

namespace pw::programming {

// SIGHUP's number wherever there is one; Windows has none, and counts a
// console closed under the program as this hang-up too.
inline constexpr int kHangUpSignal = 1;

// "收到 Ctrl+C（SIGINT）" and the like, for the signal of the request.
QString StopCause();
// "已中断：<cause>，<what>".
QString Interrupted(const QString& what);

}  // namespace pw::programming
