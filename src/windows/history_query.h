#pragma once
// What the history window asks of the record: the newest entries, filtered
// by account and by port, at most kHistoryShown of them. Reading shows no
// password. No widget.

#include <QList>
#include <QString>

#include "record/location_choice.h"
#include "record/record.h"
#include "windows/window_record.h"

namespace pw {

inline constexpr int kHistoryShown = 2000;

struct HistoryFilter {
  QString account;  // the whole account; empty: any
  QString port;     // the port as recorded; empty: any
};

struct HistoryRows {
  QList<record::Entry> entries;  // newest first
  bool more = false;             // older entries matched beyond kHistoryShown
};

record::Query HistoryQuery(const HistoryFilter& filter);
record::Result<HistoryRows> LoadHistory(record::Store& store, const HistoryFilter& filter);

// The record the history window reads: the one the exchanges are kept in,
// whatever history/enabled says. A SQLite file that does not exist yet is
// not made for reading: the window says there is no record yet.
StoreOpener HistoryOpener(const record::LocationChoice& choice);
StoreOpener HistoryOpenerFromSettings(const QSettings& settings);

}  // namespace pw
