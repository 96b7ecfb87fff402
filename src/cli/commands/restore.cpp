// pocwriter-cli restore: what a record holds (a backup or a read) written back
// to a radio, verified like any write.
#include "cli/commands/commands.h"

#include "cli/commands/common.h"
#include "cli/commands/options.h"
#include "cli/commands/subcommand.h"
#include "cli/programming_names.h"
#include "programming/value_excerpt.h"
#include "record/port_device.h"

namespace pw::cli {

int Restore(const CommandLine& cl, Io& io, const LinkFactory& links) {
  if (auto error = CheckOutputFiles(cl, {})) return Fail(io, error->code, error->message);
  auto chosen = ChooseRecord(cl, io, RecordKeeper::Purpose::Consult);
  if (auto* r = std::get_if<RecordRefusal>(&chosen)) return Fail(io, r->code, r->message);
  RecordKeeper& keeper = *std::get<std::unique_ptr<RecordKeeper>>(chosen);
  if (!keeper.store()) return Fail(io, kExitNotRecorded, keeper.failure());

  record::Query query;
  query.id = cl.recordId;
  query.withPasswords = true;  // the radio gets its passwords back; they are not shown
  auto found = keeper.store()->find(query);
  if (auto* e = std::get_if<record::StoreError>(&found)) return Fail(io, kExitNotRecorded, e->message);
  const QList<record::Entry>& entries = std::get<QList<record::Entry>>(found);
  if (entries.isEmpty()) return Fail(io, kExitRefused, QStringLiteral("编程记录中没有 #%1").arg(cl.recordId));
  const record::Entry& entry = entries.first();
  const std::optional<Page> page = PageFromName(entry.page);
  if (entry.kind == record::Kind::Write || entry.outcome != record::Outcome::Read || !page)
    return Fail(io, kExitRefused,
                QStringLiteral("记录 #%1 不是成功的读取或备份，不能写回（只有读取或写入前的备份记下了对讲机原有的设置）")
                    .arg(cl.recordId));

  // Without its passwords it would not put the radio back as it was.
  if (!entry.secretsUnavailable.isEmpty())
    return Fail(io, kExitRefused,
                QStringLiteral("记录 #%1 的密码不可用（%2），没有写回：请在有店铺密钥的工位上恢复，或把店铺密钥文件复制到本机")
                    .arg(cl.recordId)
                    .arg(entry.secretsUnavailable));

  Profile values;
  FieldMap fields = entry.values;
  for (auto it = entry.secrets.cbegin(); it != entry.secrets.cend(); ++it) fields.insert(it.key(), it.value());
  values.pages.insert(*page, fields);

  auto prepared = Prepare(cl, io);
  if (auto* error = std::get_if<SourceError>(&prepared)) return Fail(io, error->code, error->message);
  Prepared& p = std::get<Prepared>(prepared);
  const QString dealer = ComposeDealerPassword(p.sources, std::nullopt, Profile(), io.defaultDealerPassword());
  const QString refusal = CheckValues(values, cl.port, dealer);
  if (!refusal.isEmpty()) return Fail(io, kExitRefused, QStringLiteral("记录 #%1：%2").arg(cl.recordId).arg(refusal));
  if (auto error = OpenTrace(cl, p)) return Fail(io, error->code, error->message);

  PortRecord record(keeper, keeper.store(), cl.port, record::DeviceOfPort(cl.port, io.systemPaths()),
                    PortRecord::Options{!cl.noBackup, cl.allowReuse});
  auto link = MakeLink(links, cl.port, p.trace.get());
  Session session(*link, cl.port, PrintMessages(io, cl.port, p.trace.get()));
  session.setRecord(&record);
  const SessionResult result = session.write(values, dealer, Session::Checked::Already);
  return FinishRecord(keeper, io, Finish(io, p, result.code));
}

namespace {

void DeclareRestore(host::HelpingParser& p) {
  p.setApplicationDescription(QStringLiteral(
      "把一条记录（备份或读取）中的设置写回对讲机，并读回校验，与 write 相同。\n"
      "记录号见 history。"));
  p.addPositionalArgument(QStringLiteral("记录号"), QStringLiteral("history 列出的 # 后的数字"));
  AddPortOption(p);
}

Mistake FillRestore(const host::HelpingParser& p, CommandLine& cl) {
  if (auto mistake = TakePort(p, cl)) return mistake;
  if (auto mistake = OneSourcePerSecret(cl)) return mistake;
  const QStringList positional = p.positionalArguments();
  if (positional.size() != 1) return QStringLiteral("需要一个记录号（见 history）");
  QString id = positional.first();
  // One leading `#` is dropped, so `#12` and `12` both give 12, while `##12` fails the conversion.
  if (id.startsWith(QLatin1Char('#'))) id.remove(0, 1);
  bool ok = false;
  cl.recordId = id.toLongLong(&ok);
  // `ok` is false for text that is no number and for one too large for 64 bits; zero and negative
  // numbers convert but are refused here.
  if (!ok || cl.recordId <= 0) return QStringLiteral("记录号%1无效").arg(Quoted(positional.first()));
  return std::nullopt;
}

}  // namespace

const Subcommand kRestoreCommand{QStringLiteral("restore"), {QStringLiteral("restore 记录号 --port 端口")},
                                 &DeclareRestore, kWriteRecordOptions | kHistoryOption | kExchangeOptions | kTimingOption,
                                 &FillRestore, &Restore, Subcommand::kTalksToRadio};

}  // namespace pw::cli
