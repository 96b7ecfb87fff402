// pocwriter-cli batch: a plan's rows over parallel ports, checked whole before any radio.
#include "cli/commands/commands.h"

#include <QFile>

#include "cli/commands/common.h"
#include "cli/commands/options.h"
#include "cli/commands/subcommand.h"
#include "cli/programming_names.h"
#include "cli/run/batch.h"
#include "cli/run/watch.h"
#include "host/setup_check.h"
#include "link/stop_request.h"
#include "programming/files/sheet.h"
#include "programming/files/files.h"
#include "programming/files/order_check.h"
#include "programming/files/plan.h"
#include "programming/interruption.h"
#include "record/port_device.h"
#include "station/order_record.h"

namespace pw::cli {
namespace {

// One hit is enough: the search stops at the first row with its own dealer password or with a
// value under a field whose description is secret. The result of FieldByKey is used without a
// check, so each key in a row's values must be a field of its page.
bool PlanHoldsPasswords(const QList<PlanRow>& rows) {
  for (const PlanRow& row : rows) {
    if (row.dealerPassword) return true;
    for (auto page = row.values.pages.cbegin(); page != row.values.pages.cend(); ++page)
      for (const QString& key : page.value().keys())
        if (FieldByKey(page.key(), key)->description->secret()) return true;
  }
  return false;
}

}  // namespace

// Reading and checking come first, then the record is chosen, the trace and report are opened, and
// only then does RunWatch or RunBatch get the links. Each early return before that point leaves
// the radios untouched, so a new check belongs above the two run calls.
int Batch(const CommandLine& cl, Io& io, const LinkFactory& links) {
  // Settled before the output check, so that a default path derived from the plan is held against
  // the input files just like one given with --report.
  const QString reportPath = cl.reportPath.isEmpty() ? DefaultReportPath(cl.planPath) : cl.reportPath;
  if (auto e = CheckOutputFiles(cl, {{reportPath, QStringLiteral("报告文件")}})) return Fail(io, e->code, e->message);
  PlanReading reading;
  // The dereference relies on FillBatch, which refuses a name that TextEncodingNamed does not
  // know. Whoever fills a CommandLine another way has to make the same check first.
  if (!cl.planEncoding.isEmpty()) reading.sheet.encoding = *TextEncodingNamed(cl.planEncoding);
  reading.sheet.sheetName = cl.planSheet;
  bool unreadable = false;
  auto plan = LoadPlan(cl.planPath, reading, &unreadable);
  // LoadPlan hands back either the rows or a message. The unreadable flag picks the exit code:
  // kExitFileError when it is set, kExitRefused when the plan's content is at fault.
  if (auto* message = std::get_if<QString>(&plan))
    return Fail(io, unreadable ? kExitFileError : kExitRefused, ShownFileLines(*message));
  const QList<PlanRow> rows = std::get<QList<PlanRow>>(plan);
  // This only warns, and the run goes on with the same plan.
  if (PlanHoldsPasswords(rows) && host::ReadableByOthers(cl.planPath))
    io.err(QStringLiteral("警告：计划文件 %1 含有密码，其他用户也能读取，建议改为仅所有者可读（chmod 600）\n")
               .arg(cl.planPath));

  Profile profile;
  if (!cl.profilePath.isEmpty()) {
    auto loaded = LoadProfile(cl.profilePath);
    if (auto* e = std::get_if<SourceError>(&loaded)) return Fail(io, e->code, e->message);
    profile = std::get<Profile>(loaded);
  }
  auto prepared = Prepare(cl, io);
  if (auto* e = std::get_if<SourceError>(&prepared)) return Fail(io, e->code, e->message);
  Prepared& p = std::get<Prepared>(prepared);

  // The whole order is checked before the first radio is touched, and before
  // any port is opened: a plan with a value no radio can take, or a settings
  // file that leaves a page short of a field, is fixed first, not found out
  // halfway.
  OrderInput order;
  order.planPath = cl.planPath;
  order.rows = rows;
  order.profilePath = cl.profilePath;
  order.profile = profile;
  order.sources = p.sources;
  order.dealerPassword = io.defaultDealerPassword();
  // The check takes a single port although the jobs may run on several, so the first stands in
  // here and the full list goes into the options further down. first() needs a list that is not
  // empty, which FillBatch ensures.
  order.port = cl.ports.first();
  const OrderCheck checked = CheckOrder(order);
  // Printed before ok() is asked, so whatever texts the check holds reach the user even when the
  // plan passes.
  for (const QString& problem : checked.texts()) io.err(problem + QLatin1Char('\n'));
  if (!checked.ok()) return Fail(io, checked.code(), QStringLiteral("计划未执行，没有发送任何数据"));
  // A reference into checked, which therefore has to live until the run below has returned.
  const QList<BatchJob>& jobs = checked.jobs;
  QList<Profile> written;
  for (const BatchJob& job : jobs) written.append(job.values);

  auto chosen = ChooseRecord(cl, io);
  if (auto* r = std::get_if<RecordRefusal>(&chosen)) return Fail(io, r->code, r->message);
  // The variant chosen still owns the keeper. It must stay in scope until FinishRecord, since the
  // options carry a plain pointer to the keeper.
  RecordKeeper& keeper = *std::get<std::unique_ptr<RecordKeeper>>(chosen);
  const RecordUse use{!cl.noBackup, cl.allowReuse};
  // A record out of reach does not end the command by itself. RefusalWithoutRecord decides from
  // the values to be written and the backup and reuse choices; when it returns nothing, the run
  // continues with this same keeper.
  if (keeper.outOfReach()) {
    if (const auto refused = RefusalWithoutRecord(keeper.failure(), written, use)) {
      io.err(refused->message + QLatin1Char('\n'));
      return Fail(io, refused->code, QStringLiteral("计划未执行，没有发送任何数据"));
    }
  }
  if (auto e = OpenTrace(cl, p)) return Fail(io, e->code, e->message);
  // Before any radio: a report that cannot be written is found out now.
  ReportFile report;
  QString reportError;
  if (!report.open(reportPath, &reportError)) return Fail(io, kExitFileError, reportError);

  BatchOptions options;
  options.ports = cl.ports;
  options.pauseBetweenRounds = !cl.noPause;
  // Null when no trace path was given, because OpenTrace then leaves the pointer unset.
  options.trace = p.trace.get();
  options.record = &keeper;
  options.recordOptions = use;
  for (const QString& port : cl.ports) options.devices.insert(port, record::DeviceOfPort(port, io.systemPaths()));
  // Rows reach the report while the run is still going, and finish() later receives the whole
  // list. The lambda holds the report by reference, so the report has to outlive the run.
  options.rowEnded = [&report](const RowResult& result) { report.rowEnded(result); };
  if (cl.watch) {
    const WatchResult watched =
        RunWatch(jobs, options, WatchOptions{station::OrderId(cl.planPath), cl.scan}, io, links);
    report.finish(watched.results, &reportError);
    int ok = 0;
    // The exit code alone does not count as success; the row needs a valid finish time too. With 5
    // results of which 4 meet both conditions, the summary says 4 succeeded and 1 is not
    // completed.
    for (const RowResult& r : watched.results)
      if (r.code == kExitOk && r.finished.isValid()) ++ok;
    if (stop::Requested()) io.err(Interrupted(QStringLiteral("没有写完的行见报告，再次运行同一命令继续")) + QLatin1Char('\n'));
    io.err(QStringLiteral("完成：%1 台成功，%2 行未完成。报告：%3\n").arg(ok).arg(watched.results.size() - ok).arg(reportPath));
    if (!reportError.isEmpty()) return Fail(io, kExitFileError, reportError);
    // The exit code follows allVerified, not the count printed above. Finish can still replace it
    // with kExitFileError if the trace failed.
    return FinishRecord(keeper, io, Finish(io, p, watched.allVerified ? kExitOk : kExitBatchFailed));
  }
  const QList<RowResult> results = RunBatch(jobs, options, io, links);
  report.finish(results, &reportError);

  int ok = 0;
  for (const RowResult& r : results)
    if (r.finished.isValid() && r.code == kExitOk) ++ok;
  if (stop::Requested()) io.err(Interrupted(QStringLiteral("没有结束的行见报告")) + QLatin1Char('\n'));
  io.err(QStringLiteral("完成：%1 台成功，%2 台未成功。报告：%3\n").arg(ok).arg(results.size() - ok).arg(reportPath));
  if (!reportError.isEmpty()) return Fail(io, kExitFileError, reportError);
  // Success needs every result to be counted: 9 of 10 gives kExitBatchFailed.
  return FinishRecord(keeper, io, Finish(io, p, ok == results.size() ? kExitOk : kExitBatchFailed));
}

namespace {

// FillBatch looks these options up by the same strings, so a name changed here must change there
// as well. An option without a value name, such as no-pause, is a plain flag.
void DeclareBatch(host::HelpingParser& p) {
  p.setApplicationDescription(QStringLiteral(
      "按计划文件写入多台对讲机，每行一台；各串口并行，每个串口一次一台。\n"
      "行数多于串口时，每批写完后等待换机（按回车继续）。报告CSV列出每行的结果。"));
  p.addPositionalArgument(QStringLiteral("计划.csv"),
                          QStringLiteral("CSV 或 Excel 工作簿（.xlsx），每行一台对讲机；首行为列名：窗口中的字段名"
                                         "（账号、密码、APN名称……，经销商密码）或字段选项名（account、password……，"
                                         "dealer-password），其他列（序号、使用人、备注）不写入对讲机，列入客户清单；"
                                         "非空单元格覆盖配置文件"));
  p.addOption({QStringLiteral("encoding"), QStringLiteral("计划文件（CSV）的编码无法确定时用它：utf-8 或 gbk"),
               QStringLiteral("编码")});
  p.addOption({QStringLiteral("sheet"), QStringLiteral("计划文件为 Excel 工作簿时读这个工作表（默认第一个）"),
               QStringLiteral("工作表")});
  p.addOption({QStringLiteral("ports"), QStringLiteral("并行使用的串口，用逗号隔开"), QStringLiteral("端口,...")});
  p.addOption({QStringLiteral("report"), QStringLiteral("报告CSV（默认：计划文件名加 -report）"),
               QStringLiteral("文件")});
  p.addOption({QStringLiteral("no-pause"), QStringLiteral("一批对讲机写完后不等待换机，直接继续下一批")});
  p.addOption({QStringLiteral("watch"),
               QStringLiteral("各串口各自等待对讲机接上，每台写一行，写完等它被取下；直到每行都写入并校验"
                              "（中断后再次运行同一命令继续）")});
  p.addOption({QStringLiteral("scan"),
               QStringLiteral("与 --watch 一起使用：每台接上的对讲机先等待扫码，从标准输入每行读一个标签"
                              "（对讲机上印的IMEI或序列号），按对讲机被发现的先后分给各串口；标签记入编程记录")});
}

// Returns the first mistake found, or nothing. Batch relies on what passes here: one plan, at
// least one port, no port twice, a known encoding name or none, and scan only together with watch.
Mistake FillBatch(const host::HelpingParser& p, CommandLine& cl) {
  if (auto mistake = TakeFieldOptions(p, cl)) return mistake;
  if (auto mistake = OneSourcePerSecret(cl)) return mistake;
  const QStringList positional = p.positionalArguments();
  if (positional.size() != 1) return QStringLiteral("需要一个计划文件（CSV 或 .xlsx）");
  cl.planPath = positional.first();
  // The option may be repeated, and each value is split at its commas, with blanks trimmed and
  // empty pieces dropped. The values "a, ,b" and "c" give the ports a, b, c.
  for (const QString& list : p.values(QStringLiteral("ports")))
    for (const QString& port : list.split(QLatin1Char(',')))
      if (!port.trimmed().isEmpty()) cl.ports.append(port.trimmed());
  if (cl.ports.isEmpty()) return QStringLiteral("需要 --ports");
  // indexOf returns the first place a name occurs, so a later copy differs from its own index. In
  // a, b, a the entry at 2 is found at 0 and is refused.
  for (int i = 0; i < cl.ports.size(); ++i)
    if (cl.ports.indexOf(cl.ports[i]) != i)
      return QStringLiteral("串口 %1 出现了两次：每个串口一次只接一台对讲机").arg(cl.ports[i]);
  cl.reportPath = p.value(QStringLiteral("report"));
  cl.noPause = p.isSet(QStringLiteral("no-pause"));
  cl.watch = p.isSet(QStringLiteral("watch"));
  cl.scan = p.isSet(QStringLiteral("scan"));
  cl.planEncoding = p.value(QStringLiteral("encoding"));
  cl.planSheet = p.value(QStringLiteral("sheet"));
  if (!cl.planEncoding.isEmpty() && !TextEncodingNamed(cl.planEncoding))
    return QStringLiteral("--encoding 应为 utf-8 或 gbk");
  // Only the watch branch of Batch passes scan on, so without --watch the option would be silently
  // ignored.
  if (cl.scan && !cl.watch) return QStringLiteral("--scan 只能与 --watch 一起使用");
  return std::nullopt;
}

}  // namespace

// --port, which the commands for one radio take, is answered with the option
// batch takes instead.
const Subcommand kBatchCommand{QStringLiteral("batch"),
                               {QStringLiteral("batch 计划.csv --ports 端口1,端口2,... [--profile 文件] [--report 文件]"),
                                QStringLiteral("batch 计划.csv --ports 端口1,端口2,... --watch [--scan] [--profile 文件] [--report 文件]")},
                               &DeclareBatch,
                               kFieldOptions | kWriteRecordOptions | kHistoryOption | kExchangeOptions | kTimingOption,
                               &FillBatch,
                               &Batch,
                               Subcommand::kTalksToRadio,
                               {{QStringLiteral("port"), QStringLiteral("batch 用 --ports 给出串口（用逗号隔开）")}}};

}  // namespace pw::cli
