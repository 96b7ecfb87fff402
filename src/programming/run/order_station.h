#pragma once
// A plan as an order on the station, as batch --watch and the window
// "批量编程" both run it: the order's rows, what the record says earlier runs
// left, and the hands of each port (StationHands: backup read, claim, write,
// verify, entries under the order's row). One piece of code for both, so a
// radio written from the window is recorded and backed up exactly as one
// written from the command line.

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

#include "programming/link/link_factory.h"
#include "programming/run/batch_job.h"
#include "station/order.h"
#include "station/port_hands.h"

namespace pw::programming {

station::OrderRow RowOf(const BatchJob& job);

// What earlier runs of the order (as the record names it) left, from the
// record; `results` (one per job) gets the line of each row it settled.
// Read on `from` (null: the record keeper's own connection).
void TakeFromRecord(const QList<BatchJob>& jobs, const BatchOptions& options, const QString& order,
                    station::Order& into, QList<RowResult>& results, record::Store* from = nullptr);

// Each port's hands for the jobs (by row number). `rowEnded` is called on the
// port's thread as each row ends.
station::HandsFactory HandsOf(const QMap<int, BatchJob>& jobs, const BatchOptions& options, const QString& order,
                              const LinkFactory& links, std::function<void(const RowResult&)> rowEnded);

}  // namespace pw::programming
