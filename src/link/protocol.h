#pragma once
// The programming conversation: port naming, login, frame exchanges and the
// attempt loop, over any Link. Pages write their exchanges with these so that
// each reads like the sequence of commands, waits and checks it performs.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "link/link.h"
#include "link/messages.h"

namespace pw {

// A value that cannot go to the radio as it stands (too long for its field,
// a character code page 936 cannot hold). Carries the message the user sees.
class InputRefused : public std::runtime_error {
 public:
  explicit InputRefused(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

enum class PortNaming { Windows, Posix };
#ifdef Q_OS_WIN
inline constexpr PortNaming kHostPortNaming = PortNaming::Windows;
#else
inline constexpr PortNaming kHostPortNaming = PortNaming::Posix;
#endif

// Windows: COM1..COM9 stay as they are, longer names get the "\\.\" prefix.
// Elsewhere the device path is used as it stands.
QString ResolvePortName(const QString& portText, PortNaming naming = kHostPortNaming);

struct LoginOptions {
  int loginWaitMs = 500;
  bool clearBeforeEcho = false;
  bool echoOff = true;  // the GPS page logs in without the echo-off commands
};

class Protocol {
 public:
  explicit Protocol(Link& link) : link_(link) {}

  // Opens the link (throws LinkError), waits 100 ms, optionally clears the reply,
  // sends the echo-off command twice with 600 ms after each, clears the reply,
  // sends the login and waits. True when the radio answered exactly 0x06.
  bool EnterProgrammingMode(const QByteArray& password, const LoginOptions& options);

  // Clears the reply, sends the frame in one write, waits, returns a copy of the reply.
  QByteArray WriteFrame(std::uint16_t address, const QByteArray& data, int waitMs);
  QByteArray ReadFrame(std::uint16_t address, int count, int waitMs);
  // The same for bytes that are already a whole frame.
  QByteArray Exchange(const QByteArray& frame, int waitMs);

  Link& link() { return link_; }

 private:
  Link& link_;
};

// How an exchange ended, for callers that need more than the messages (the
// command line maps it to exit codes).
enum class Outcome { Ok, Refused, PortError, LoginFailed, Failed, Busy };

// What one attempt of an exchange concluded.
struct Attempt {
  bool done;
  Outcome outcome;
  static Attempt Done(Outcome o) { return {true, o}; }
  static Attempt Retry(Outcome o) { return {false, o}; }
};

// Runs `attempt(n)` for n = 1..attempts until it returns Done, and returns the
// outcome of the last attempt made. A LinkError or any
// other exception ends the loop at once: the link is closed and "串口已经被使用!"
// is shown. An InputRefused (a value the user changed during the exchange that
// can no longer be sent) closes the link and shows its own message. The link is
// closed when the loop ends, on every path.
Outcome RunAttempts(Link& link, MessageSink& messages, int attempts,
                    const std::function<Attempt(int)>& attempt);

// Encodes every value the exchange will send; shows the message of the first one
// refused. True when all of them can go to the radio.
bool AllEncodable(MessageSink& messages, const std::function<void()>& encodeAll);

// The common endings of an attempt. The link is closed in each.
// Login refused: the last attempt says so; otherwise the next attempt follows.
Attempt LoginRefused(Link& link, MessageSink& messages, bool lastAttempt);
// A check failed: the last attempt reports `failure` and ends the exchange.
Attempt CheckFailed(Link& link, MessageSink& messages, bool lastAttempt, const QString& failure);
// Every check passed: `success` is shown.
Attempt Succeeded(Link& link, MessageSink& messages, const QString& success);

}  // namespace pw
