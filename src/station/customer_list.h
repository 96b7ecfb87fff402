#pragma once
// The customer's list of an order: one line per radio, from the record, for
// the dealer to hand over with the radios (a spreadsheet, or a script's
// JSON). Pure but for the one call that asks the record.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <optional>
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
  // The order sheet's own columns of the row (序号, 使用人 ...), header and cell.
  QList<QPair<QString, QString>> sheetColumns;
};

// The sheet's own columns, by the plan's row.
using SheetColumns = QMap<int, QList<QPair<QString, QString>>>;

// One line per row of the order that a radio holds or may hold, in the
// plan's order. The rows the record says stations hold (`rows`) are listed
// whatever became of their entries (a write cut off before its entry, a
// refusal recorded later by another station); a row the record has only in
// entries (an older record) is listed when a write of it reached a radio and
// no release followed. `orderEntries`: the order's entries, as the record
// gives them. `passwordsOfRow`: the passwords to list (the record keeps none
// that it wrote); empty: none.
QList<ListLine> CustomerList(const QList<record::Entry>& orderEntries, const QList<record::RowClaim>& rows,
                             const QMap<int, record::Values>& passwordsOfRow = {},
                             const SheetColumns& sheetColumnsOfRow = {});
inline QList<ListLine> CustomerList(const QList<record::Entry>& orderEntries,
                                    const QMap<int, record::Values>& passwordsOfRow = {}) {
  return CustomerList(orderEntries, {}, passwordsOfRow);
}

// The list of the order whose plan is `planPath`, read from the record.
record::Result<QList<ListLine>> CustomerListOf(record::Store& store, const QString& planPath,
                                               const QMap<int, record::Values>& passwordsOfRow = {},
                                               const SheetColumns& sheetColumnsOfRow = {});

// For the customer, in Chinese: 行号, 标签, 账号, IP地址, 串口, 编程站, 时间
// (local, with its offset from UTC), 结果 (已校验, 待确认, 部分写入), 密码
// (empty unless passwords were supplied), then the sheet's own columns.
// UTF-8 with a byte order mark, CRLF lines, every cell quoted.
QByteArray CustomerListCsv(const QList<ListLine>& lines);
// The same as an Excel workbook; nullopt with `error` set when this build
// or the moment cannot make one.
std::optional<QByteArray> CustomerListXlsx(const QList<ListLine>& lines, QString* error);
// The list as the file named so wants it: .xlsx a workbook, else CSV.
std::optional<QByteArray> CustomerListFile(const QList<ListLine>& lines, const QString& path, QString* error);
// An array of objects; "passwords" only on the lines that carry them.
QByteArray CustomerListJson(const QList<ListLine>& lines);
// One line per radio for a terminal.
QString CustomerListLine(const ListLine& line);

}  // namespace pw::station
