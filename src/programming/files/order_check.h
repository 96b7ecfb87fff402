#pragma once
// An order checked whole before anything is written: the plan, the settings
// file every row shares and each page each row will write. A page goes out
// with every one of its fields: a field neither the settings file, the command
// line nor the row gives would be taken from whatever the radio on the cable
// holds, and a fresh radio often holds nothing the page can write back (the
// APN name shared without its password: every radio got its main page and
// failed at the APN). Such a page is refused before the first radio, naming
// the page, the field and the file. Alongside, what the order will write: the
// shared settings per page and its first rows, passwords as stars.

#include <QList>
#include <QString>
#include <QStringList>

#include "programming/exit_codes.h"
#include "programming/files/plan.h"
#include "programming/files/profile.h"
#include "programming/files/value_sources.h"
#include "programming/run/batch_job.h"

namespace pw::programming {

struct OrderInput {
  QString planPath;
  QList<PlanRow> rows;
  QString profilePath;  // empty: the rows share no settings file
  Profile profile;
  Sources sources;         // the command line's options and environment; none in the windows
  QString dealerPassword;  // logs in where neither a row nor a source gives one
  QString port;            // the first port: the pages' own checks want one
  PlanReader reader = PlanReader::CommandLine;  // a column to add is named by the window's caption, or the option
};

struct OrderProblem {
  // kExitFileError: a file leaves a page short of a field; kExitRefused: a
  // value no radio takes, or one that two rows share.
  ExitCode code = kExitRefused;
  QString text;
};

// A value as the window shows it: a password as kHiddenValue.
struct ShownValue {
  QString caption;
  QString value;
};
inline const QString kHiddenValue = QStringLiteral("******");

struct ShownPage {
  QString title;               // "APN设置"
  QList<ShownValue> shared;    // what every row writes unless its own cell says otherwise
  QStringList fromRows;        // captions of the fields the rows give, in the window's order
};

struct ShownRow {
  int number = 0;
  QList<ShownValue> values;  // what the row's own cells give
};

struct OrderSummary {
  QList<ShownPage> pages;  // every page the order writes, in write order
  QList<ShownRow> firstRows;
  int rows = 0;
};
inline constexpr int kShownRows = 5;

struct OrderCheck {
  QList<OrderProblem> problems;
  OrderSummary summary;
  QList<BatchJob> jobs;  // one per row, in plan order: what each radio gets
  QList<PlanRow> rows;   // the plan as read, its sheet's own columns with it

  bool ok() const { return problems.isEmpty(); }
  // kExitOk; kExitRefused when any value is refused or shared; else kExitFileError.
  ExitCode code() const;
  QStringList texts() const;
};

// Pure: nothing is read or sent.
OrderCheck CheckOrder(const OrderInput& input);

// The windows' view: the plan (CSV or .xlsx, read as `reading` says: the
// window's captions, the encoding chosen) and the settings file (empty: none),
// then checked. A file that cannot be read or understood (an encoding that
// stays unsure included) is the one problem then, and nothing else is checked.
OrderCheck CheckOrderFiles(const QString& planPath, const QString& profilePath, const QString& dealerPassword,
                           const QString& port, const PlanReading& reading = {});

// The summary as lines a window or a console shows.
QString SummaryText(const OrderSummary& summary);

}  // namespace pw::programming
