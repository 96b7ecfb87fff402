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

Outcome RunAttempts(Link& link, MessageSink& messages, int attempts,
                    const std::function<Attempt(int)>& attempt) {
  Outcome outcome = Outcome::Failed;
  for (int n = 1; n <= attempts; ++n) {
    try {
      const Attempt result = attempt(n);
      outcome = result.outcome;
      link.close();  // every attempt starts from a closed link
      if (result.done) break;
    } catch (const InputRefused& refused) {
      link.close();
      messages.show(refused.message());
      outcome = Outcome::Refused;
      break;
    } catch (...) {
      link.close();
      messages.show(msg::kPortInUse);
      outcome = Outcome::PortError;
      break;
    }
  }
  link.close();
  return outcome;
}

bool AllEncodable(MessageSink& messages, const std::function<void()>& encodeAll) {
  try {
    encodeAll();
    return true;
  } catch (const InputRefused& refused) {
    messages.show(refused.message());
    return false;
  }
}

Attempt LoginRefused(Link& link, MessageSink& messages, bool lastAttempt) {
  link.close();
  if (lastAttempt) messages.show(msg::kLoginFailed);
  return Attempt::Retry(Outcome::LoginFailed);
}

Attempt CheckFailed(Link& link, MessageSink& messages, bool lastAttempt, const QString& failure) {
  link.close();
  if (!lastAttempt) return Attempt::Retry(Outcome::Failed);
  messages.show(failure);
  return Attempt::Done(Outcome::Failed);
}

Attempt Succeeded(Link& link, MessageSink& messages, const QString& success) {
  link.close();
  messages.show(success);
  return Attempt::Done(Outcome::Ok);
}

}  // namespace pw
