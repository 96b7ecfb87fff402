#pragma once
// A batch plan: one radio per row of a sheet (CSV or .xlsx). The header
// names a field's column by the window's caption (账号, APN名称) or by the
// command line's option (account, apn-name), plus 经销商密码 /
// dealer-password for the password that logs in; the IP also as four
// columns IP地址1 to IP地址4. A non-empty cell overrides the profile's value
// for its row. Other columns (序号, 使用人, 备注) are the sheet's own: they go
// to no radio and come back in the customer's list.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <optional>
#include <variant>

#include "programming/files/profile.h"
#include "programming/files/sheet.h"

namespace pw::programming {

struct PlanRow {
  int number = 0;  // 1 for the first row under the header
  int line = 0;    // where it starts in the file
  Profile values;
  std::optional<QString> dealerPassword;
  // A field's label -> the header, as the sheet spells it, of the column that gave it.
  QMap<QString, QString> columns;
  // The sheet's own columns (序号, 使用人 ...): header and cell, in the sheet's order.
  QList<QPair<QString, QString>> sheetColumns;
};

// Whose words a refusal speaks: the window's captions, or the command
// line's, which also knows the options.
enum class PlanReader { Window, CommandLine };

// The rows, or a message naming what is wrong (a quote never closed, a
// column name close to a field's, a repeated column, a row with more cells
// than the header, a cell with blanks around its value, a long number Excel
// turned into scientific notation).
std::variant<QList<PlanRow>, QString> ParsePlan(const QString& csvText, PlanReader reader = PlanReader::CommandLine);
std::variant<QList<PlanRow>, QString> ParsePlanRows(const QList<SheetRow>& sheet,
                                                    PlanReader reader = PlanReader::CommandLine);

struct PlanReading {
  SheetReading sheet;
  PlanReader reader = PlanReader::CommandLine;
};
// The plan in a file, CSV or .xlsx; the message starts with what the file is.
// `unreadable` is set when the file itself could not be read.
std::variant<QList<PlanRow>, QString> LoadPlan(const QString& path, const PlanReading& reading = {},
                                               bool* unreadable = nullptr);

// The sheet's first rows as they were read (the header first), for the
// dealer to see before anything is written; `problem` when it cannot be read
// (an encoding that stays unsure names both readings there).
struct SheetPreview {
  QList<QStringList> rows;
  QString problem;
};
SheetPreview PreviewSheet(const QString& path, const SheetReading& reading, int rows = 5);

// The names a plan's header takes, in the reader's words.
QStringList AcceptedColumnNames(PlanReader reader);

// A radio's identity on its servers: two radios with the same account collide
// on the push-to-talk server, as do two with one GPS device or terminal ID.
// One message per value that rows share, naming both rows; `values[i]` is
// what row `rows[i]` writes.
QStringList RepeatedIdentities(const QList<int>& rows, const QList<Profile>& values);

// The column that gave the row its value of the field labelled so; empty when
// the value did not come from the row.
QString PlanColumn(const PlanRow& row, const QString& label);

}  // namespace pw::programming
