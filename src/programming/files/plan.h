#pragma once
// A batch plan: one radio per row of a CSV file. The header names the columns
// after the command line's field options (account, password, apn-name, ...)
// plus dealer-password for the password that logs in; a non-empty cell
// overrides the profile's value for its row.

#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "programming/files/profile.h"

namespace pw::programming {

struct PlanRow {
  int number = 0;  // 1 for the first row under the header
  int line = 0;    // where it starts in the file
  Profile values;
  std::optional<QString> dealerPassword;
};

// The rows, or a message naming what is wrong (a quote never closed, an
// unknown or repeated column, a row with more cells than the header, each
// cell with blanks around its value).
std::variant<QList<PlanRow>, QString> ParsePlan(const QString& csvText);

// A radio's identity on its servers: two radios with the same account collide
// on the push-to-talk server, as do two with one GPS device or terminal ID.
// One message per value that rows share, naming both rows; `values[i]` is
// what row `rows[i]` writes.
QStringList RepeatedIdentities(const QList<int>& rows, const QList<Profile>& values);

// The column that gave the row its value of the field labelled so; empty when
// the value did not come from the row.
QString PlanColumn(const PlanRow& row, const QString& label);

}  // namespace pw::programming
