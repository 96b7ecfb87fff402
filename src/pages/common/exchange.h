#pragma once
// The frame every page's exchange runs in, written once: the values are
// checked before anything is sent, the one link is taken, the port is named,
// then up to N attempts of login, frames and checks, each from a closed link,
// and the outcome is shown. A page supplies what happens inside one attempt,
// so that its exchange still reads like the commands, waits and checks it makes.

#include <QByteArray>
#include <QString>
#include <functional>

#include "link/link.h"
#include "link/messages.h"
#include "link/protocol.h"
#include "pages/common/exchange_events.h"
#include "pages/common/refusal.h"

namespace pw {

// How an exchange ended. Unverified: a settings frame went out and no
// verification followed, so the radio may hold something nobody checked.
// Interrupted: a stop was requested (stop_request.h) before any settings frame
// went out; one requested after that ends Unverified.
enum class Outcome { Ok, Refused, PortError, LoginFailed, Failed, Busy, Unverified, Interrupted };

// What one attempt concluded.
struct Attempt {
  bool done;
  Outcome outcome;
  static Attempt Done(Outcome o) { return {true, o}; }
  static Attempt Retry(Outcome o) { return {false, o}; }
};

// Where an exchange runs and who hears of it.
struct ExchangeTarget {
  Link& link;
  MessageSink& messages;
  QString port;           // as the user chose it; named for the system here
  ExchangeEvents events;  // may be empty
  // An attempt that heard not one byte ends the exchange, failed to log in:
  // a look for a radio, where silence means nobody is on the cable and a
  // second attempt would hear nobody either. One that heard anything is
  // retried as always.
  bool giveUpOnSilence = false;
};

struct ExchangeShape {
  Direction direction = Direction::Write;
  int attempts = 3;
  // Reads and the dealer password change check before they take the link, so
  // that a refused one leaves the pressed button as it is; writes take it first.
  bool refuseBeforeTakingLink = false;
  std::function<MaybeRefusal()> refusal;  // may be empty
  std::function<void()> begin;            // the link is held; may be empty
  std::function<void()> end;              // on every path after begin; may be empty
  // Shown when the device goes away after a settings frame went out.
  QString writeFailure = msg::kWriteFailed;
};

// What an exchange knows across its attempts.
struct ExchangeState {
  bool unverified = false;  // a settings frame went out and no verification followed
};

// What an attempt works with: the protocol, its number, and the common steps
// and endings, each of which reports its event.
class AttemptRun {
 public:
  AttemptRun(const ExchangeTarget& target, Direction direction, Protocol& protocol, ExchangeState& state,
             int attempt, bool last)
      : protocol(protocol),
        target_(target),
        direction_(direction),
        state_(state),
        attempt_(attempt),
        last_(last) {}

  Protocol& protocol;
  int attempt() const { return attempt_; }
  bool last() const { return last_; }

  // EnterProgrammingMode; LoggedIn when the radio acknowledged.
  bool login(const QByteArray& password, const LoginOptions& options);
  // A write frame of the page's settings: from here on the radio may hold
  // them, until a read-back proves what it holds.
  QByteArray write(std::uint16_t address, const QByteArray& data, int waitMs);
  // Whether the reply to a write is the acknowledgement 0x06.
  bool acknowledged(const QByteArray& reply);
  // Whether a read reply is whole (`length` hex characters).
  bool whole(const QByteArray& reply, int length);

  // Login refused: the last attempt says so; otherwise the next one follows.
  Attempt loginRefused();
  // A check failed: the last attempt reports `failure` and ends the exchange.
  Attempt failed(const QString& failure);
  // Every check passed: `success` is shown.
  Attempt succeeded(const QString& success);
  // Reports Verified or NotVerified; a verified read-back settles every write before it.
  void judge(bool verified);
  // The read-back's verdict: Verified and `success`, or NotVerified and, on the
  // last attempt (or at once when `final`), `failure`.
  Attempt verdict(bool verified, const QString& success, const QString& failure, bool final = false);

  void report(ExchangeEvent::Kind kind) const;
  Link& link() const { return target_.link; }
  MessageSink& messages() const { return target_.messages; }

 private:
  const ExchangeTarget& target_;
  Direction direction_;
  ExchangeState& state_;
  int attempt_;
  bool last_;
};

Outcome RunExchange(const ExchangeTarget& target, const ExchangeShape& shape,
                    const std::function<Attempt(AttemptRun&)>& attempt);

// The attempt loop alone: runs `attempt(n)` for n = 1..attempts until it
// returns Done, and returns the outcome of the last attempt made. An open that
// fails (LinkError) or any other exception ends the loop at once with
// "串口已经被使用!" (and PortNotOpened for the former). An InputRefused (a value
// changed during the exchange that can no longer be sent) shows its own
// message. A device that goes away (DeviceGone) ends the loop too, never
// retried on the same path: after a settings frame went out, the exchange's
// write failure (Unverified); at any other step PortError with
// msg::kLinkLost, never the login's message. A requested stop
// (StopRequested, or a request seen before an attempt) ends the loop with
// Interrupted and no message: no further attempt opens the link. Every attempt
// starts from a closed link, and the link is closed when the loop ends, on
// every path. With `state`, an exchange that ends other than Ok after a
// settings frame went out ends Unverified.
Outcome RunAttempts(Link& link, MessageSink& messages, int attempts,
                    const std::function<Attempt(int)>& attempt, const ExchangeEvents& events = {},
                    Direction direction = Direction::Write, ExchangeState* state = nullptr,
                    const QString& writeFailure = msg::kWriteFailed);

}  // namespace pw
