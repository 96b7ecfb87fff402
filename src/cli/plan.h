#pragma once
// A batch plan: one radio per row of a CSV file. The header names the columns
// after the command line's field options (account, password, apn-name, ...)
// plus dealer-password for the password that logs in; a non-empty cell
// overrides the profile's value for its row.

#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "cli/profile.h"

namespace pw::cli {

struct PlanRow {
  int number = 0;  // 1 for the first row under the header
  int line = 0;    // where it starts in the file
  Profile values;
  std::optional<QString> dealerPassword;
};

// The rows, or a message naming what is wrong (an unknown column, a row with
// more cells than the header).
std::variant<QList<PlanRow>, QString> ParsePlan(const QString& csvText);

}  // namespace pw::cli
