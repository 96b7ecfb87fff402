#include "link/protocol.h"

#include "link/frames.h"
#include "link/stop_request.h"

namespace pw {

QString ResolvePortName(const QString& portText, PortNaming naming) {
  if (naming == PortNaming::Posix || portText.size() < 5) return portText;
  return QStringLiteral("\\\\.\\") + portText;
}

Protocol::Protocol(Link& link) : link_(link) {
  goneWatch_ = QObject::connect(&link_, &Link::hungUp, &link_, [this] { gone_ = true; });
}

Protocol::~Protocol() { QObject::disconnect(goneWatch_); }

void Protocol::wait(int ms) {
  link_.pumpDelay(ms);
  // A hang-up during the wait ends the exchange at once: the answer it cut
  // off cannot come, and the path must not be opened again meanwhile.
  if (gone_) throw DeviceGone();
}

void Protocol::awaitAnswer(int expectedBytes, int ms) {
  if (timing_ == Timing::Fixed) return wait(ms);
  link_.awaitAnswer(expectedBytes, kQuickGuardMs, ms);
  if (gone_) throw DeviceGone();
}

bool Protocol::EnterProgrammingMode(const QByteArray& password, const LoginOptions& options) {
  gone_ = false;
  // Once a stop was requested nothing more goes out: the wait in progress
  // has finished, and the next open or frame is refused.
  stop::RefuseIfRequested();
  link_.open();
  wait(timing_ == Timing::Quick ? kQuickOpenSettleMs : 100);
  if (options.echoOff) {
    if (options.clearBeforeEcho) link_.clearReply();
    for (int i = 0; i < 2; ++i) {
      stop::RefuseIfRequested();
      link_.write(frames::EchoOff());
      // Not judged, but waited for: an answer still on its way would land in
      // the login's reply.
      awaitAnswer(0, 600);
    }
  }
  link_.clearReply();
  stop::RefuseIfRequested();
  link_.write(frames::Login(password));
  awaitAnswer(1, options.loginWaitMs);
  return frames::IsAck(link_.replyHex());
}

QByteArray Protocol::Exchange(const QByteArray& frame, int waitMs) {
  link_.clearReply();
  if (gone_) throw DeviceGone();
  stop::RefuseIfRequested();
  link_.write(frame);
  awaitAnswer(frames::AnswerLength(frame), waitMs);
  return link_.replyHex();
}

QByteArray Protocol::WriteFrame(std::uint16_t address, const QByteArray& data, int waitMs) {
  return Exchange(frames::Write(address, data), waitMs);
}

QByteArray Protocol::ReadFrame(std::uint16_t address, int count, int waitMs) {
  return Exchange(frames::Read(address, count), waitMs);
}

}  // namespace pw
