#pragma once
// What the record says of an order's rows, so that the same order started
// again goes on where it stopped. Pure.

#include <QList>
#include <QMap>
#include <QStringList>

#include "record/record.h"
#include "station/order.h"

namespace pw::station {

// The order as the record names it: the plan file's full path, so that a
// plan edited or started again from another folder's shell is the same order.
QString OrderId(const QString& planPath);

// Each row's state from the order's entries (`pagesOfRow`: the record's page
// words each row writes). Verified: every page of the row has a verified
// write. Held: not that, and one of its writes went out unverified (the radio
// may hold it). Rows the record says nothing of are left out (open).
QMap<int, RowState> RowStatesFromRecord(const QList<record::Entry>& entries,
                                        const QMap<int, QStringList>& pagesOfRow);

}  // namespace pw::station
