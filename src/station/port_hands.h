#pragma once
// What a program gives the station to work one port with: its exchanges,
// with their record and messages. Made and used on the port's own thread.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "station/order.h"

namespace pw::station {

// What a look for a radio found. It sends only what a read sends (open,
// echo-off, login, the read), never a write.
struct Look {
  enum class Answer {
    Nobody,   // no byte came back: no radio, or one switched off
    Refused,  // a radio answered and took none of the dealer passwords, or its read failed
    Read,     // a radio logged in and its main page was read
  };
  Answer answer = Answer::Nobody;
  // Nobody: the port opened and the look waited out its login's silence,
  // which spaced it from the next look already.
  bool waitedOut = false;
  QString account;   // Read: the account it holds (may be empty)
  QString message;   // Refused: what it said
  // Refused: it was the dealer password (the login was not acknowledged),
  // not a read that failed.
  bool loginRefused = false;
  // Read: something answered the echo-off before the login. A radio that
  // did so at an earlier look and not at this one was not there as this
  // look began: another radio was put on the cable meanwhile.
  bool echoHeard = false;
  // Nobody: the port itself could not be opened because there is no such
  // device (a misspelt name, an adapter unplugged): why. Empty otherwise.
  QString noPort;
  // The label printed on the radio (IMEI, serial number), where the program
  // asks for one as a radio is found; empty: none.
  QString label;
};

struct Written {
  RowEnd end = RowEnd::NothingWritten;
  QString message;  // the last message shown, for the port's line
  // The pages (the record's words) the radio holds verified now, those of
  // earlier writes of the row included.
  QStringList donePages;
};

// What the order gives the radio a look found.
struct Offer {
  enum class What {
    Write,      // `row` is this radio's to write: a free row, or its own row found again (donePages: what it holds)
    Done,       // the radio holds `row`, verified: nothing to write
    HeldElsewhere,  // the radio holds `row`, being written on another port or station: not written
    NoRow,      // no row is free for it now
    RecordDown, // the record that shares the rows out cannot be reached: no row given (`text`: why)
  };
  What what = What::NoRow;
  OrderRow row;
  bool resumed = false;  // Write: the radio's own row, held or written in part
  QString text;
};

class PortHands {
 public:
  virtual ~PortHands() = default;
  // Tries the dealer passwords in turn until one logs in.
  virtual Look look(const QStringList& passwords) = 0;
  // Writes the row to the radio just found: its backup read first when
  // backups are kept, the account claimed, the pages written and verified.
  // `step` hears each step as a line shows it.
  virtual Written write(const OrderRow& row, const std::function<void(const QString& step)>& step) = 0;
  // Why the radio labelled `label` may not have `account` (the record shows
  // the label with another one); nullopt: it may. Hands that keep no record
  // know of no label.
  virtual std::optional<QString> refuseLabel(const QString& label, const QString& account) {
    Q_UNUSED(label);
    Q_UNUSED(account);
    return std::nullopt;
  }
  // The entries the next write adds are of the radio with this label (empty: none).
  virtual void useLabel(const QString& label) { Q_UNUSED(label); }
  // A radio that got no row failed (`message`: why), and its label is
  // `label`: the record keeps it with that radio, never with the next one.
  virtual void failedRadio(const QString& label, const QString& message) {
    Q_UNUSED(label);
    Q_UNUSED(message);
  }
  // The row for the radio a look found (`label`: its label, where scanned).
  // Hands that keep no record share the rows out among this program's
  // ports only (the order's own lock); hands with a record share them with
  // every station on the order through it.
  virtual Offer offer(Order& order, const Look& look, const QString& label);
  // How the row given by offer() ended: the order, and the record, hear it.
  virtual void ended(Order& order, const OrderRow& row, const Written& written);
  // The row given by offer() is not written after all (a label refused it).
  virtual void putBack(Order& order, const OrderRow& row);
  // Asked between looks while the port has no radio to give a row to: the
  // order as other stations have left it (so that a port whose station has
  // nothing more to do ends once they are done).
  virtual void refresh(Order& order) { Q_UNUSED(order); }
  // Waits while events keep being processed (virtual time in tests).
  virtual void wait(int ms) = 0;
  // Asked now and then during a wait, and during a look while the cable has
  // said nothing: true once the port is done (the order settled, a stop asked
  // for), and the wait or the silent look ends there. Hands that cannot cut
  // their waits short never ask.
  virtual void endWaitsWhen(std::function<bool()> done) { Q_UNUSED(done); }
};

// Called on the port's thread.
using HandsFactory = std::function<std::unique_ptr<PortHands>(const QString& port)>;

}  // namespace pw::station
