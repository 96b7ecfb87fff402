#pragma once
// A plan file (and its shared profile) as an order for the station, checked
// whole before any radio is touched, with the record that batch --watch keeps
// (backups on, accounts claimed) and its hands on each port. What the window
// "批量编程" runs.

#include <memory>

#include "programming/files/plan.h"
#include "programming/link/link_factory.h"
#include "programming/run/record_keeper.h"
#include "station/order_source.h"

namespace pw::programming {

// Null with `error` set when the plan cannot be run; nothing was sent then.
// `links` makes each port's link (its timing is set from the request).
std::unique_ptr<station::PreparedOrder> PrepareOrder(const station::OrderRequest& request, const RecordPlace& record,
                                                     const LinkFactory& links, QString* error);

// How the window reads the request's plan: messages in its captions, the
// encoding and worksheet the dealer chose.
PlanReading WindowReading(const station::OrderRequest& request);
// The plan's first rows as the window will read them (the header first),
// for the dealer to look at before 开始; `problem` says why they cannot be
// read (an encoding that stays unsure: both readings, and the choice).
SheetPreview PreviewPlan(const station::OrderRequest& request, int rows = 5);

}  // namespace pw::programming
