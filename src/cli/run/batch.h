#pragma once
// Runs a batch: one radio per plan row, the ports in parallel, one radio per
// port at a time. Each port has a thread with its own link and event loop, so
// every exchange stays the sequential conversation with fixed waits it is.
// Rows go out in rounds of one row per port; between rounds the operator
// swaps the radios (and says so on standard input), unless told not to wait.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "cli/io.h"
#include "cli/link/link_factory.h"
#include "cli/files/profile.h"
#include "cli/run/record_keeper.h"
#include "cli/files/report.h"

namespace pw::cli {

class TraceFile;

struct BatchJob {
  int row = 0;
  Profile values;
  QString dealerPassword;
};

struct BatchOptions {
  QStringList ports;
  bool pauseBetweenRounds = true;
  TraceFile* trace = nullptr;
  // The record: each port's thread keeps its entries through a connection of
  // its own. Null: nothing is recorded.
  RecordKeeper* record = nullptr;
  PortRecord::Options recordOptions;
  QMap<QString, record::Device> devices;  // by port
  // Called on the calling thread as each row ends (to keep the report current).
  std::function<void(const RowResult&)> rowEnded;
};

// Returns one result per job, in job order; jobs never run are marked so.
// Once a stop is requested (stop_request.h) the rows running end after their
// current step, and the rows not begun end interrupted.
QList<RowResult> RunBatch(const QList<BatchJob>& jobs, const BatchOptions& options, Io& io,
                          const LinkFactory& links);

}  // namespace pw::cli
