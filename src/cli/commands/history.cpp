// pocwriter-cli history: the programming record, newest first; or its old entries purged.
#include "cli/commands/commands.h"

#include "cli/commands/common.h"
#include "cli/settings_text.h"
#include "record/export.h"

namespace pw::cli {

int History(const CommandLine& cl, Io& io) {
  auto chosen = RecordKeeper::Choose(cl, io, RecordKeeper::Purpose::Consult);
  if (auto* r = std::get_if<RecordRefusal>(&chosen)) return Fail(io, r->code, r->message);
  RecordKeeper& keeper = *std::get<std::unique_ptr<RecordKeeper>>(chosen);
  if (!keeper.store()) return Fail(io, kExitNotRecorded, keeper.failure());

  if (cl.purgeBefore.isValid()) {
    const QDateTime before = cl.purgeBefore.startOfDay();
    auto purged = keeper.store()->purgeBefore(before);
    if (auto* e = std::get_if<record::StoreError>(&purged)) return Fail(io, kExitNotRecorded, e->message);
    io.err(QStringLiteral("已删除 %1 以前的 %2 条记录\n")
               .arg(cl.purgeBefore.toString(Qt::ISODate))
               .arg(std::get<int>(purged)));
    return kExitOk;
  }

  record::Query query;
  query.account = cl.account;
  query.port = cl.port;
  if (cl.since.isValid()) query.since = cl.since.startOfDay();
  query.withPasswords = cl.withPasswords;
  auto found = keeper.store()->find(query);
  if (auto* e = std::get_if<record::StoreError>(&found)) return Fail(io, kExitNotRecorded, e->message);
  const QList<record::Entry>& entries = std::get<QList<record::Entry>>(found);

  QString error;
  if (cl.withPasswords && !io.restrictOutputToOwner(&error)) return Fail(io, kExitFileError, error);
  if (cl.json) {
    io.out(QString::fromUtf8(record::EntriesJson(entries)));
  } else if (cl.csv) {
    io.out(QString::fromUtf8(record::EntriesCsv(entries)));
  } else {
    for (const record::Entry& e : entries) io.out(PrintableText(record::EntryLine(e)) + QLatin1Char('\n'));
    if (entries.isEmpty()) io.err(QStringLiteral("没有符合条件的记录\n"));
  }
  return kExitOk;
}

}  // namespace pw::cli
