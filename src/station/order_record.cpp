#include "station/order_record.h"

#include <QFileInfo>
#include <QSet>

namespace pw::station {

QString OrderId(const QString& planPath) {
  // canonicalFilePath() is empty when the file does not exist, so the absolute path stands in.
  const QFileInfo info(planPath);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QMap<int, RowState> RowStatesFromRecord(const QList<record::Entry>& entries,
                                        const QMap<int, QStringList>& pagesOfRow) {
  QMap<int, QSet<QString>> verified;
  QSet<int> unverified;
  // Newest first: a row released by the dealer starts afresh from its
  // release, and its writes before it are not its radio's any more.
  QSet<int> released;
  for (const record::Entry& e : entries) {
    if (e.kind == record::Kind::Release) released.insert(e.orderRow);
    if (e.kind != record::Kind::Write || !pagesOfRow.contains(e.orderRow) || released.contains(e.orderRow)) continue;
    if (e.outcome == record::Outcome::Verified) verified[e.orderRow].insert(e.page);
    if (e.outcome == record::Outcome::Unverified) unverified.insert(e.orderRow);
  }
  QMap<int, RowState> out;
  for (auto row = pagesOfRow.cbegin(); row != pagesOfRow.cend(); ++row) {
    bool all = !row.value().isEmpty();
    for (const QString& page : row.value()) all = all && verified.value(row.key()).contains(page);
    if (all) out.insert(row.key(), RowState::Verified);
    else if (unverified.contains(row.key())) out.insert(row.key(), RowState::Held);
  }
  return out;
}

}  // namespace pw::station
