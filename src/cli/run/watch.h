#pragma once
// batch --watch: the plan as an order on the station. Each port takes radios
// as they are plugged in, one row each, and leaves a radio alone until it is
// unplugged; it runs until every row is verified, or until told to stop.
// The same order started again goes on where the record says it stopped.

#include <QList>
#include <QString>

#include "cli/io.h"
#include "cli/programming_names.h"
#include "cli/run/batch.h"
#include "programming/link/link_factory.h"

namespace pw::cli {

struct WatchOptions {
  QString order;  // as the record names it (station::OrderId)
  // Each radio found waits for its label, one a line on standard input.
  bool scan = false;
  int lookIntervalMs = 1000;
};

struct WatchResult {
  QList<RowResult> results;  // one per job, in job order
  bool allVerified = false;
};

WatchResult RunWatch(const QList<BatchJob>& jobs, const BatchOptions& options, const WatchOptions& watch, Io& io,
                     const LinkFactory& links);

}  // namespace pw::cli
