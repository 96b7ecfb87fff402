#include "link/protocol.h"

#include "link/frames.h"

namespace pw {

QString ResolvePortName(const QString& portText, PortNaming naming) {
  if (naming == PortNaming::Posix || portText.size() < 5) return portText;
  return QStringLiteral("\\\\.\\") + portText;
}

bool Protocol::EnterProgrammingMode(const QByteArray& password, const LoginOptions& options) {
  link_.open();
  link_.pumpDelay(100);
  if (options.echoOff) {
    if (options.clearBeforeEcho) link_.clearReply();
    for (int i = 0; i < 2; ++i) {
      link_.write(frames::EchoOff());
      link_.pumpDelay(600);
    }
  }
  link_.clearReply();
  link_.write(frames::Login(password));
  link_.pumpDelay(options.loginWaitMs);
  return frames::IsAck(link_.replyHex());
}

QByteArray Protocol::Exchange(const QByteArray& frame, int waitMs) {
  link_.clearReply();
  link_.write(frame);
  link_.pumpDelay(waitMs);
  return link_.replyHex();
}

QByteArray Protocol::WriteFrame(std::uint16_t address, const QByteArray& data, int waitMs) {
  return Exchange(frames::Write(address, data), waitMs);
}

QByteArray Protocol::ReadFrame(std::uint16_t address, int count, int waitMs) {
  return Exchange(frames::Read(address, count), waitMs);
}

}  // namespace pw
