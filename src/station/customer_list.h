#pragma once
// The customer's list of an order: one line per radio, from the record, for
// the dealer to hand over with the radios (a spreadsheet, or a script's
// JSON). Pure but for the one call that asks the record.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include "record/record.h"

namespace pw::station {

struct ListLine {
  int row = 0;  // the plan's row, from 1
  QString label;  // printed on the radio; empty: not scanned
  QString account;
  QString ip;
  QString port;
  QString station;
  QDateTime time;  // the row's last write that reached the radio (UTC)
  // Verified: every page the row wrote was read back the same. Unverified:
  // a write went out and not all of it was verified (the radio may hold it).
  record::Outcome outcome = record::Outcome::Verified;
  // Some pages verified and the rest not sent: the radio holds `pages` of the row.
  bool partial = false;
  QStringList pages;  // the record's page words verified on the radio, where the record keeps them
  record::Values passwords;  // only when the caller supplied them
};

// One line per row of the order that a radio holds or may hold, in the
// plan's order. The rows the record says stations hold (`rows`) are listed
// whatever became of their entries (a write cut off before its entry, a
// refusal recorded later by another station); a row the record has only in
// entries (an older record) is listed when a write of it reached a radio and
// no release followed. `orderEntries`: the order's entries, as the record
// gives them. `passwordsOfRow`: the passwords to list (the record keeps none
// that it wrote); empty: none.
QList<ListLine> CustomerList(const QList<record::Entry>& orderEntries, const QList<record::RowClaim>& rows,
                             const QMap<int, record::Values>& passwordsOfRow = {});
inline QList<ListLine> CustomerList(const QList<record::Entry>& orderEntries,
                                    const QMap<int, record::Values>& passwordsOfRow = {}) {
  return CustomerList(orderEntries, {}, passwordsOfRow);
}

// The list of the order whose plan is `planPath`, read from the record.
record::Result<QList<ListLine>> CustomerListOf(record::Store& store, const QString& planPath,
                                               const QMap<int, record::Values>& passwordsOfRow = {});

// UTF-8 CSV as the record's exports write it; the passwords column is empty
// unless passwords were supplied.
QByteArray CustomerListCsv(const QList<ListLine>& lines);
// An array of objects; "passwords" only on the lines that carry them.
QByteArray CustomerListJson(const QList<ListLine>& lines);
// One line per radio for a terminal.
QString CustomerListLine(const ListLine& line);

}  // namespace pw::station
