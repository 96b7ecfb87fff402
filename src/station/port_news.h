#pragma once
// What a port tells whoever shows it (a window's tile, a progress line).

#include <QMetaType>
#include <QString>

namespace pw::station {

struct PortNews {
  enum class What {
    Looking,      // no radio known on the port: looking once a second
    WaitingLabel, // a radio was found and waits for its label to be scanned; `place` in the queue
    Writing,      // `row` goes to the radio found; `text`: the step, may be empty
    Verified,     // `row` verified; `account` its account
    AlreadyDone,  // the radio holds `row` (`account`) already: not written
    HoldsRow,     // the radio holds `row` (`account`), held or being written elsewhere: not written
    Failed,       // `text` says why; the row (if any) went back to the order
    LoginRefused, // the radio took none of the dealer passwords (`text`: what it said): not written
    NoPort,       // the port cannot be opened, there is no such device (`text`: why); looked at again
    Unverified,   // `row` written and not verified: held for the dealer
    NoRowLeft,    // a radio answered and no row is left for it
    RecordDown,   // the record that shares the rows out is out of reach: no row given; `text` says why
    WaitingGone,  // the radio is done with: waiting until it is unplugged
    Stopped,      // the port looks for no more radios
  };
  int port = 0;  // index in the station's ports
  What what = What::Looking;
  int row = 0;
  QString account;
  QString text;
  QString label;  // the label of the radio the news is about; empty: none given
  int place = 0;  // WaitingLabel: 1 when the next label scanned goes to this port's radio
};

}  // namespace pw::station

Q_DECLARE_METATYPE(pw::station::PortNews)
