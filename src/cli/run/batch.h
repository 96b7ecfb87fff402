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
#include "cli/programming_names.h"
#include "programming/link/link_factory.h"
#include "programming/run/batch_job.h"

namespace pw::cli {

// Returns one result per job, in job order; jobs never run are marked so.
// Once a stop is requested (stop_request.h) the rows running end after their
// current step, and the rows not begun end interrupted.
QList<RowResult> RunBatch(const QList<BatchJob>& jobs, const BatchOptions& options, Io& io,
                          const LinkFactory& links);

}  // namespace pw::cli
