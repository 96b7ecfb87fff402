#pragma once
// The label printed on a radio (its IMEI or serial number), scanned as the
// radio is found: which radio waits for the next label, and whether the
// record lets a labelled radio have an account.

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QWaitCondition>
#include <optional>

#include "record/record.h"

namespace pw::station {

// What a scanner typed, as a label: the line without control characters and
// the spaces around it; empty: no label (a stray Enter).
QString LabelFromLine(const QString& line);

// Why the radio labelled `label` may not be given (or be reported with)
// `account`: the newest write the record shows of that label (verified, or
// sent and never verified) went to another account. nullopt: it may. For the
// window's typed label as for a scanned one.
record::Result<std::optional<QString>> LabelRefusal(record::Store& store, const QString& label,
                                                    const QString& account);

// The labels scanned, handed to the radios waiting for one: in the order the
// radios were found, whichever port each is on, so that a dealer scans the
// radios in the order they were plugged in. A label scanned before its radio
// was found waits for it. Callable from every port's thread and the thread
// that reads the scanner.
class LabelDesk {
 public:
  // A label scanned waiting for its radio: `port`'s radio when one waits
  // for it, -1 when it goes to the next radio found.
  struct Waiting {
    QString label;
    int port = -1;
  };

  // A label scanned (empty ones are dropped). A label scanned again while
  // the first scan of it still waits, or is with a radio still on its cable,
  // is a double scan: it is ignored, and the returned note says so (empty:
  // the label was taken).
  QString give(const QString& label);
  // The notes of the double scans since last asked, oldest first.
  QStringList takeNotes();
  // No more labels will come (the input ended, or the order is over).
  void close();
  bool closed() const;

  // The port has a radio waiting for its label (it joins the queue once);
  // the label when it is its turn and one was scanned.
  std::optional<QString> take(int port);
  // 1: the next label scanned goes to the port's radio; 0: it waits for none.
  int place(int port) const;
  // The port's radio waits no more (it went, or the port stops).
  void leave(int port);
  // The port's radio has gone from its cable: it waits no more, and the
  // label it had may be scanned again (for the next radio that carries it).
  void gone(int port);
  // The label the port's radio has (empty: none yet).
  QString labelOn(int port) const;

  // The labels scanned and not yet taken, in the order they go out, each
  // with the port whose radio will get it.
  QList<Waiting> waitingLabels() const;
  // The ports whose radios wait for a label no scan has been kept for, in
  // the order they will get one.
  QList<int> waitingRadios() const;

  // For whoever reads the scanner: blocks until a radio waits for a label no
  // scan has been kept for, or the desk is closed; false once closed. Lines
  // are then read only as radios need them.
  bool waitForAsker();

  // A label this run gave to a radio with `account`: the other account the
  // label went to in this run, if any (two radios scanned with the same label
  // at once, before the record shows either). `forget` undoes it (nothing was
  // written).
  std::optional<QString> bind(const QString& label, const QString& account);
  void forget(const QString& label, const QString& account);

 private:
  mutable QMutex mutex_;
  QWaitCondition asked_;
  QList<int> waiting_;  // ports, in the order their radios were found
  QStringList labels_;  // scanned, not yet taken
  QStringList notes_;
  QMap<int, QString> on_;  // port -> the label its radio, still on the cable, took
  QMap<QString, QString> bound_;  // label -> account, this run
  bool closed_ = false;
};

}  // namespace pw::station
