/*
 * Loads the rows of the history window and prepares how its store is opened. HistoryQuery turns
 * the filter into a query, LoadHistory runs it and trims the result, and the openers return a
 * function that opens the store when called.
 */
#include "windows/history_query.h"

#include <QFileInfo>

namespace pw {

record::Query HistoryQuery(const HistoryFilter& filter) {
  record::Query q;
  q.account = filter.account.trimmed();
  q.port = filter.port.trimmed();
  // One more than is shown, to know whether there are more.
  q.limit = kHistoryShown + 1;
  return q;
}

record::Result<HistoryRows> LoadHistory(record::Store& store, const HistoryFilter& filter) {
  auto found = store.find(HistoryQuery(filter));
  if (auto* error = std::get_if<record::StoreError>(&found)) return *error;
  HistoryRows rows;
  rows.entries = std::get<QList<record::Entry>>(std::move(found));
  // The extra row only proves that more exist: kHistoryShown + 1 found means it is cut off and
  // more is set; exactly kHistoryShown leaves more alone.
  if (rows.entries.size() > kHistoryShown) {
    rows.entries.resize(kHistoryShown);
    rows.more = true;
  }
  return rows;
}

StoreOpener HistoryOpener(const record::LocationChoice& choice) {
  if (choice.location && choice.location->engine == record::Location::Engine::SQLite) {
    const QString path = choice.location->path;
    return [path, open = OpenerFor(choice)]() -> record::Result<std::unique_ptr<record::Store>> {
      // Checked at each call, not when the opener is made, so a file created in between is found.
      if (!QFileInfo::exists(path))
        return record::StoreError{record::StoreError::Kind::CannotOpen,
                                  QStringLiteral("还没有编程记录：第一次写入或读取对讲机后，记录会保存在 %1").arg(path)};
      return open();
    };
  }
  return OpenerFor(choice);
}

StoreOpener HistoryOpenerFromSettings(const QSettings& settings) {
  return HistoryOpener(record::ChooseLocation(record::SourcesFrom(settings), record::RecordPurpose::Consult));
}

}  // namespace pw
