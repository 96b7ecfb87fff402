#pragma once
// The rows of an order held for the dealer, and 确认: the radio on a cable
// read, and the row it holds settled by the same hands the station writes
// with (the rest written and verified), or found not to be there.

#include <QList>
#include <QString>

#include "record/record.h"
#include "record/row_decision.h"
#include "station/order.h"
#include "station/order_source.h"
#include "station/port_hands.h"

namespace pw::programming {

// The rows of `order` (as the record names it) that wait for the dealer:
// pending, written in part, or left mid-write by a writer that is gone.
// Rows `us` is writing are not among them.
record::Result<QList<record::RowClaim>> HeldRows(record::Store& store, const QString& order,
                                                 const record::RowTaker& us);

// Reads the radio on `port` with hands made there (on the calling thread) and
// settles row `row` of `order` with it; `label`: the radio's, as the record has it.
station::RowCheck CheckHeldRow(station::Order& order, const station::HandsFactory& hands, int row,
                               const QString& port, const QString& label);

}  // namespace pw::programming
