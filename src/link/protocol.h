#pragma once
// The programming conversation: port naming, login and frame exchanges over
// any Link. Pages write their exchanges with these so that each reads like the
// sequence of commands and waits it performs.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

#include "link/link.h"

namespace pw {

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

// The device went away during an exchange. The path may belong to another
// device by now, so nothing more goes to it in this exchange.
class DeviceGone : public std::runtime_error {
 public:
  DeviceGone() : std::runtime_error("device gone") {}
};

class Protocol {
 public:
  explicit Protocol(Link& link);
  ~Protocol();
  Protocol(const Protocol&) = delete;
  Protocol& operator=(const Protocol&) = delete;

  // Opens the link (throws LinkError), waits 100 ms, optionally clears the reply,
  // sends the echo-off command twice with 600 ms after each, clears the reply,
  // sends the login and waits. True when the radio answered exactly 0x06.
  // Every method throws DeviceGone once the device has gone away since the open,
  // and StopRequested instead of opening or sending once a stop was requested.
  bool EnterProgrammingMode(const QByteArray& password, const LoginOptions& options);

  // Clears the reply, sends the frame in one write, waits, returns a copy of the reply.
  QByteArray WriteFrame(std::uint16_t address, const QByteArray& data, int waitMs);
  QByteArray ReadFrame(std::uint16_t address, int count, int waitMs);
  // The same for bytes that are already a whole frame.
  QByteArray Exchange(const QByteArray& frame, int waitMs);

  Link& link() { return link_; }

  // Fixed: every wait takes its whole time. Quick: a wait after a command ends
  // once its answer has come (Link::awaitAnswer), the whole time staying the
  // deadline; the wait after opening is kQuickOpenSettleMs.
  void setTiming(Timing timing) { timing_ = timing; }
  Timing timing() const { return timing_; }

 private:
  void wait(int ms);
  // The wait after a command whose answer is `expectedBytes` long (0: of no
  // known length).
  void awaitAnswer(int expectedBytes, int ms);

  Link& link_;
  Timing timing_ = Timing::Fixed;
  bool gone_ = false;
  QMetaObject::Connection goneWatch_;
};

}  // namespace pw
