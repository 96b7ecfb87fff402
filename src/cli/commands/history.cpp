// pocwriter-cli history: the programming record, newest first; or its old entries purged.
#include "cli/commands/commands.h"

#include "cli/commands/common.h"
#include "cli/settings_text.h"
#include "record/export.h"
#include "record/process_running.h"

namespace pw::cli {
namespace {

// A process of another station cannot be asked about from here.
QString ProcessText(const record::Claim& c, const QString& station) {
  if (c.pid <= 0) return QStringLiteral("进程不明");
  if (c.station != station)
    return QStringLiteral("进程 %1（在工位 %2 上，这里无法判断是否仍在运行）").arg(QString::number(c.pid), c.station);
  return record::ProcessRunning(c.pid) ? QStringLiteral("进程 %1 仍在运行（可能正在写入）").arg(c.pid)
                                       : QStringLiteral("进程 %1 已结束（写入被中断，或没有校验）").arg(c.pid);
}

QString PendingLine(const record::Claim& c, const QString& station) {
  return QStringLiteral("账号 %1  工位 %2  串口 %3  %4  %5")
      .arg(c.account, c.station, c.port, c.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
           ProcessText(c, station));
}

// The writes nobody verified that still hold their accounts, as the query
// narrows the entries; an error when the claims cannot be read.
std::variant<QList<record::Claim>, record::StoreError> Pending(record::Store& store, const record::Query& query) {
  auto standing = store.claims(query.account);
  if (auto* e = std::get_if<record::StoreError>(&standing)) return *e;
  QList<record::Claim> out;
  for (const record::Claim& c : std::get<QList<record::Claim>>(standing)) {
    if (c.state != record::ClaimState::Pending) break;  // pending ones come first
    if (!query.port.isEmpty() && c.port != query.port) continue;
    if (query.since.isValid() && c.time < query.since) continue;
    out.append(c);
  }
  return out;
}

}  // namespace

int History(const CommandLine& cl, Io& io) {
  const bool purge = cl.purgeBefore.isValid();
  // Looking writes nothing, so a record the user may only read can be looked at.
  auto chosen =
      RecordKeeper::Choose(cl, io, purge ? RecordKeeper::Purpose::Consult : RecordKeeper::Purpose::Look);
  if (auto* r = std::get_if<RecordRefusal>(&chosen)) return Fail(io, r->code, r->message);
  RecordKeeper& keeper = *std::get<std::unique_ptr<RecordKeeper>>(chosen);
  if (!keeper.store()) return Fail(io, kExitNotRecorded, keeper.failure());

  if (purge) {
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
    return kExitOk;
  }
  if (cl.csv) {
    io.out(QString::fromUtf8(record::EntriesCsv(entries)));
    return kExitOk;
  }
  for (const record::Entry& e : entries) io.out(PrintableText(record::EntryLine(e)) + QLatin1Char('\n'));
  if (entries.isEmpty()) io.err(QStringLiteral("没有符合条件的记录\n"));

  auto pending = Pending(*keeper.store(), query);
  if (auto* e = std::get_if<record::StoreError>(&pending)) return Fail(io, kExitNotRecorded, e->message);
  const QList<record::Claim>& claims = std::get<QList<record::Claim>>(pending);
  if (claims.isEmpty()) return kExitOk;
  io.out(QStringLiteral("\n没有校验的写入（这些账号可能已写入所列的对讲机，也可能没有；在那台对讲机上用 pocwriter-cli verify "
                        "确认；确认以前，这些账号不能写入别的对讲机）：\n"));
  for (const record::Claim& c : claims) io.out(PrintableText(PendingLine(c, keeper.station())) + QLatin1Char('\n'));
  return kExitOk;
}

}  // namespace pw::cli
