// pocwriter-cli history: the programming record, newest first; or its old entries purged.
#include "cli/commands/commands.h"

#include "cli/commands/common.h"
#include "cli/commands/options.h"
#include "cli/commands/subcommand.h"
#include <QSet>

#include "cli/files/settings_text.h"
#include "cli/programming_names.h"
#include "programming/fields.h"
#include "programming/files/sheet.h"
#include "programming/files/files.h"
#include "programming/files/plan.h"
#include "programming/value_excerpt.h"
#include "record/export.h"
#include "record/process_running.h"
#include "station/customer_list.h"

namespace pw::cli {
namespace {

// A process of another station cannot be asked about from here.
QString ProcessText(const record::Claim& c, const QString& station) {
  // A claim without a usable process id is answered first, so neither the station comparison nor
  // the system query below ever sees zero or a negative number.
  if (c.pid <= 0) return QStringLiteral("进程不明");
  if (c.station != station)
    return QStringLiteral("进程 %1（在工位 %2 上，这里无法判断是否仍在运行）").arg(QString::number(c.pid), c.station);
  return record::ProcessRunning(c.pid) ? QStringLiteral("进程 %1 仍在运行（可能正在写入）").arg(c.pid)
                                       : QStringLiteral("进程 %1 已结束（写入被中断，或没有校验）").arg(c.pid);
}

// All the pieces go into one arg() call, which replaces the place markers in a single pass. With
// chained calls, a "%2" inside an account or station text would be taken for a marker and filled.
QString PendingLine(const record::Claim& c, const QString& station) {
  return QStringLiteral("账号 %1  工位 %2  串口 %3  %4  %5")
      .arg(c.account, c.station, c.port, c.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
           ProcessText(c, station));
}

// The writes nobody verified that still hold their accounts, as the query
// narrows the entries; an error when the claims cannot be read.
std::variant<QList<record::Claim>, record::StoreError> Pending(record::Store& store, const record::Query& query) {
  // The account narrows the claims in the store's call, port and date in the loop below. The label
  // is left to History, since a claim carries none.
  auto standing = store.claims(query.account);
  if (auto* e = std::get_if<record::StoreError>(&standing)) return *e;
  QList<record::Claim> out;
  for (const record::Claim& c : std::get<QList<record::Claim>>(standing)) {
    // Stopping here relies on the order in which claims() returns them. If that order changed,
    // pending claims behind a settled one would silently drop out of the listing, so this would
    // have to become a continue.
    if (c.state != record::ClaimState::Pending) break;  // pending ones come first
    if (!query.port.isEmpty() && c.port != query.port) continue;
    // An invalid date narrows nothing. The bound is inclusive: a claim made exactly at query.since
    // stays in.
    if (query.since.isValid() && c.time < query.since) continue;
    out.append(c);
  }
  return out;
}

// The plan as a command reads it: --encoding and --sheet decide what the
// file leaves open.
std::variant<QList<PlanRow>, QString> ReadPlan(const CommandLine& cl, const QString& path) {
  PlanReading reading;
  // The dereference relies on FillHistory having refused every name that TextEncodingNamed does
  // not know. A caller that fills planEncoding by another way must check it first, or this reads
  // an empty optional.
  if (!cl.planEncoding.isEmpty()) reading.sheet.encoding = *TextEncodingNamed(cl.planEncoding);
  reading.sheet.sheetName = cl.planSheet;
  return LoadPlan(path, reading);
}

// The passwords each row of the plan gives (the record keeps none it
// wrote), and the sheet's own columns; a message when the plan cannot be read.
struct PlanCells {
  // Keyed by the plan's row number, then by field key alone; the page a password came from is not
  // kept.
  QMap<int, record::Values> passwords;
  station::SheetColumns sheet;
};
// Walks every value of every row and keeps those whose field description marks them secret.
// Passwords are collected whether or not they were asked for; ListOrder drops them when they were
// not.
std::variant<PlanCells, QString> ReadPlanCells(const CommandLine& cl) {
  auto plan = ReadPlan(cl, cl.orderPlan);
  if (auto* message = std::get_if<QString>(&plan)) return *message;
  PlanCells out;
  for (const PlanRow& row : std::get<QList<PlanRow>>(plan)) {
    // A row without columns of its own gets no entry, so a missing row number here means there is
    // nothing to add.
    if (!row.sheetColumns.isEmpty()) out.sheet.insert(row.number, row.sheetColumns);
    for (auto page = row.values.pages.cbegin(); page != row.values.pages.cend(); ++page)
      for (auto field = page.value().cbegin(); field != page.value().cend(); ++field) {
        // The lookup can give null for a key that no field of the page has; such a value is
        // skipped rather than dereferenced.
        const Field* f = FieldByKey(page.key(), field.key());
        // When two pages of one row give the same secret key, the page met first wins. The []
        // creates the row's entry only once a secret field was found, so rows without passwords
        // stay out of the map.
        if (f && f->description->secret() && !out.passwords[row.number].contains(field.key()))
          out.passwords[row.number].insert(field.key(), field.value());
      }
  }
  return out;
}

// history --order: the customer's list of that plan's order. The plan is read
// for its sheet's own columns, and for its passwords when they are wanted; a
// plan no longer there still gives the list the record holds.
int ListOrder(const CommandLine& cl, Io& io, record::Store& store) {
  PlanCells cells;
  auto read = ReadPlanCells(cl);
  if (auto* message = std::get_if<QString>(&read)) {
    // The record cannot supply the passwords, so without the plan the request cannot be met and
    // the command fails. Without --with-passwords only the sheet's own columns are lost, which is
    // worth a warning but not a stop: cells then stays empty and the list is still built.
    if (cl.withPasswords) return Fail(io, kExitFileError, ShownFileLines(*message));
    io.err(QStringLiteral("警告：%1（清单中没有计划文件自己的列）\n").arg(ShownFileLines(*message)));
  } else {
    cells = std::get<PlanCells>(read);
    // Cleared before the list is built, so that the lines made from it carry no password in any of
    // the output formats below.
    if (!cl.withPasswords) cells.passwords.clear();
  }
  auto listed = station::CustomerListOf(store, cl.orderPlan, cells.passwords, cells.sheet);
  if (auto* e = std::get_if<record::StoreError>(&listed)) return Fail(io, kExitNotRecorded, e->message);
  const QList<station::ListLine>& lines = std::get<QList<station::ListLine>>(listed);
  QString error;
  // With -o the list goes to the file and the function returns before standard output is touched,
  // so the restriction further down is not needed on this path. The document is built completely
  // before SaveFile is called; a format that cannot be made leaves the target unwritten.
  if (!cl.outputPath.isEmpty()) {
    const auto document = station::CustomerListFile(lines, cl.outputPath, &error);
    if (!document) return Fail(io, kExitFileError, error);
    if (!SaveFile(cl.outputPath, *document, &error)) return Fail(io, kExitFileError, error);
    io.err(QStringLiteral("已导出 %1 台对讲机的清单到 %2\n").arg(lines.size()).arg(cl.outputPath));
    return kExitOk;
  }
  // Must come before the first io.out: if the restriction fails, the command ends with no password
  // printed.
  if (cl.withPasswords && !io.restrictOutputToOwner(&error)) return Fail(io, kExitFileError, error);
  // The byte order mark goes out whether standard output is a terminal or a file.
  if (cl.json) io.out(QString::fromUtf8(station::CustomerListJson(lines)));
  else if (cl.csv) io.out(QChar(0xFEFF) + QString::fromUtf8(station::CustomerListCsv(lines).mid(3)));  // fromUtf8 drops the mark
  else
    for (const station::ListLine& l : lines) io.out(PrintableText(station::CustomerListLine(l)) + QLatin1Char('\n'));
  // Said on the error stream, so that JSON or CSV on standard output stays one clean document. An
  // empty list is still a success for the exit code.
  if (lines.isEmpty()) io.err(QStringLiteral("编程记录中没有这个计划写入的对讲机：%1\n").arg(cl.orderPlan));
  return kExitOk;
}

}  // namespace

// Three commands in one, decided in this order: purge, the list of an order, then the general
// listing. All three need the store, so the record is chosen and checked once before they part.
int History(const CommandLine& cl, Io& io) {
  const bool purge = cl.purgeBefore.isValid();
  // Looking writes nothing, so a record the user may only read can be looked at.
  auto chosen =
      ChooseRecord(cl, io, purge ? RecordKeeper::Purpose::Consult : RecordKeeper::Purpose::Look);
  if (auto* r = std::get_if<RecordRefusal>(&chosen)) return Fail(io, r->code, r->message);
  RecordKeeper& keeper = *std::get<std::unique_ptr<RecordKeeper>>(chosen);
  // ChooseRecord can succeed and still hand over a keeper without a store; the reason is then in
  // failure(). The calls below use the store pointer without asking again.
  if (!keeper.store()) return Fail(io, kExitNotRecorded, keeper.failure());

  if (purge) {
    // The day becomes its first moment in local time: 2026-03-01 gives 2026-03-01 00:00 as the
    // limit handed to the store.
    const QDateTime before = cl.purgeBefore.startOfDay();
    auto purged = keeper.store()->purgeBefore(before);
    if (auto* e = std::get_if<record::StoreError>(&purged)) return Fail(io, kExitNotRecorded, e->message);
    io.err(QStringLiteral("已删除 %1 以前的 %2 条记录\n")
               .arg(cl.purgeBefore.toString(Qt::ISODate))
               .arg(std::get<int>(purged)));
    return kExitOk;
  }

  if (!cl.orderPlan.isEmpty()) return ListOrder(cl, io, *keeper.store());

  record::Query query;
  query.account = cl.account;
  query.label = cl.label;
  query.port = cl.port;
  // Start of the day in local time, so that entries of the named day itself are within the range.
  // Without --since the query's date stays invalid, which Pending takes as no limit.
  if (cl.since.isValid()) query.since = cl.since.startOfDay();
  query.withPasswords = cl.withPasswords;
  auto found = keeper.store()->find(query);
  if (auto* e = std::get_if<record::StoreError>(&found)) return Fail(io, kExitNotRecorded, e->message);
  const QList<record::Entry>& entries = std::get<QList<record::Entry>>(found);

  QString error;
  // Done before any of the three output forms below begins, since each of them can carry the
  // passwords.
  if (cl.withPasswords && !io.restrictOutputToOwner(&error)) return Fail(io, kExitFileError, error);
  // JSON and CSV hold the entries alone and return here. The unverified writes are added to the
  // text listing only, where a second section cannot break a parser.
  if (cl.json) {
    io.out(QString::fromUtf8(record::EntriesJson(entries)));
    return kExitOk;
  }
  if (cl.csv) {
    io.out(QString::fromUtf8(record::EntriesCsv(entries)));
    return kExitOk;
  }
  for (const record::Entry& e : entries) io.out(PrintableText(record::EntryLine(e)) + QLatin1Char('\n'));
  // No return here: an account may have a pending claim although no entry matched, and that claim
  // must still be shown.
  if (entries.isEmpty()) io.err(QStringLiteral("没有符合条件的记录\n"));

  auto pending = Pending(*keeper.store(), query);
  if (auto* e = std::get_if<record::StoreError>(&pending)) return Fail(io, kExitNotRecorded, e->message);
  QList<record::Claim> claims = std::get<QList<record::Claim>>(pending);
  // Claims know no label: those of the accounts the labelled radio had.
  if (!query.label.isEmpty()) {
    // The entries were already narrowed by label, so their accounts stand in for it. If they name
    // accounts A and B and the claims are for B and C, only B's claim is kept. With no matching
    // entry the set is empty and every claim is dropped.
    QSet<QString> accounts;
    for (const record::Entry& e : entries) accounts.insert(e.account);
    claims.removeIf([&](const record::Claim& c) { return !accounts.contains(c.account); });
  }
  if (claims.isEmpty()) return kExitOk;
  io.out(QStringLiteral("\n没有校验的写入（这些账号可能已写入所列的对讲机，也可能没有；在那台对讲机上用 pocwriter-cli verify "
                        "确认；那台对讲机已不在时用 pocwriter-cli release --account 账号 撤销；确认或撤销以前，"
                        "这些账号不能写入别的对讲机）：\n"));
  // The keeper's own station is passed on so that ProcessText asks the system only about processes
  // that ran here.
  for (const record::Claim& c : claims) io.out(PrintableText(PendingLine(c, keeper.station())) + QLatin1Char('\n'));
  return kExitOk;
}

namespace {

// Surrounding blanks are dropped. A text that is not a calendar day gives nothing: 2026-02-30 is
// refused just as a word would be.
std::optional<QDate> DateOption(const QString& text) {
  const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
  if (!d.isValid()) return std::nullopt;
  return d;
}

// FillHistory reads these options back by the same literal names, so a renamed option has to
// change in both places.
void DeclareHistory(host::HelpingParser& p) {
  p.setApplicationDescription(QStringLiteral(
      "列出编程记录，最新的在前：每次读写的时间、工位、用户、串口、页面、结果和值。\n"
      "密码只在给出 --with-passwords 时列出。\n"
      "没有校验的写入列在最后：那台对讲机可能已写入其账号，也可能没有；\n"
      "在那台对讲机上用 verify 确认，那台对讲机已不在时用 release 撤销。"));
  p.addOption({QStringLiteral("account"), QStringLiteral("只列出这个账号的记录"), QStringLiteral("账号")});
  p.addOption({QStringLiteral("label"), QStringLiteral("只列出贴有这个标签（扫码得到的IMEI或序列号）的对讲机的记录"),
               QStringLiteral("标签")});
  p.addOption({QStringLiteral("order"),
               QStringLiteral("列出这个计划文件（batch --watch 写过的订单）给客户的清单：每台对讲机一行，"
                              "含行号、标签、账号、IP、串口、工位、时间、结果和计划文件自己的列（如序号、使用人）；加 --with-passwords 时列出计划文件中的密码"),
               QStringLiteral("计划.csv")});
  p.addOption({{QStringLiteral("o"), QStringLiteral("output")},
               QStringLiteral("与 --order 一起使用：清单写入这个文件（仅所有者可读），.xlsx 为 Excel 工作簿，否则为CSV"),
               QStringLiteral("文件")});
  p.addOption({QStringLiteral("encoding"),
               QStringLiteral("与 --order 一起使用：计划文件（CSV）的编码无法确定时用它，utf-8 或 gbk"),
               QStringLiteral("编码")});
  p.addOption({QStringLiteral("sheet"), QStringLiteral("与 --order 一起使用：计划文件为 Excel 工作簿时读这个工作表（默认第一个）"),
               QStringLiteral("工作表")});
  p.addOption({QStringLiteral("port"), QStringLiteral("只列出这个串口的记录"), QStringLiteral("端口")});
  p.addOption({QStringLiteral("since"), QStringLiteral("只列出这一天（含）以后的记录，如 2026-03-01"),
               QStringLiteral("日期")});
  p.addOption({QStringLiteral("json"), QStringLiteral("以JSON输出")});
  p.addOption({QStringLiteral("csv"), QStringLiteral("以CSV输出")});
  p.addOption({QStringLiteral("with-passwords"), QStringLiteral("输出中包含备份和读取的密码")});
  p.addOption({QStringLiteral("purge-before"), QStringLiteral("删除这一天以前的记录（账号的登记保留）"),
               QStringLiteral("日期")});
}

// Checks only how the options go together; no file or record is opened here. The checks below test
// cl, so the fields must be filled before them.
Mistake FillHistory(const host::HelpingParser& p, CommandLine& cl) {
  if (auto mistake = NoArguments(p)) return mistake;
  auto value = [&](const char* name) { return p.value(QLatin1String(name)); };
  cl.account = value("account");
  cl.label = value("label");
  cl.orderPlan = value("order");
  cl.port = value("port");
  cl.json = p.isSet(QStringLiteral("json"));
  cl.csv = p.isSet(QStringLiteral("csv"));
  cl.withPasswords = p.isSet(QStringLiteral("with-passwords"));
  cl.outputPath = value("output");
  cl.planEncoding = value("encoding");
  cl.planSheet = value("sheet");
  if (cl.json && cl.csv) return QStringLiteral("--json 与 --csv 只能用一个");
  // ReadPlan dereferences the result of the same lookup without testing it, and depends on this
  // refusal.
  if (!cl.planEncoding.isEmpty() && !TextEncodingNamed(cl.planEncoding))
    return QStringLiteral("--encoding 应为 utf-8 或 gbk");
  if (cl.orderPlan.isEmpty() && (!cl.outputPath.isEmpty() || !cl.planEncoding.isEmpty() || !cl.planSheet.isEmpty()))
    return QStringLiteral("-o、--encoding 和 --sheet 只能与 --order 一起使用");
  if (!cl.outputPath.isEmpty() && (cl.json || cl.csv))
    return QStringLiteral("-o 按文件名决定格式（.xlsx 或 .csv），不能与 --json、--csv 一起使用");
  // Asks isSet rather than looking for an empty value, so that --since with an empty text, such as
  // an unset script variable, is refused instead of listing everything. It must run before the two
  // checks below, which look at the dates it stores.
  for (const char* option : {"since", "purge-before"}) {
    if (!p.isSet(QLatin1String(option))) continue;
    const auto date = DateOption(value(option));
    if (!date)
      return QStringLiteral("--%1 的日期%2无效：应为 年-月-日，如 2026-03-01")
          .arg(QLatin1String(option), Quoted(value(option)));
    (qstrcmp(option, "since") == 0 ? cl.since : cl.purgeBefore) = *date;
  }
  // History takes the purge branch first and would silently ignore these options. -o, --encoding
  // and --sheet need no mention: without --order they were refused above, and with --order this
  // check refuses them.
  if (cl.purgeBefore.isValid() && (cl.since.isValid() || !cl.account.isEmpty() || !cl.port.isEmpty() || cl.json ||
                                   cl.csv || cl.withPasswords || !cl.label.isEmpty() || !cl.orderPlan.isEmpty()))
    return QStringLiteral("--purge-before 不能与列出记录的选项一起使用");
  // The list is of the whole order: narrowing it would drop radios the customer got.
  if (!cl.orderPlan.isEmpty() && (cl.since.isValid() || !cl.account.isEmpty() || !cl.port.isEmpty() || !cl.label.isEmpty()))
    return QStringLiteral("--order 列出整个订单，不能与 --account、--port、--since、--label 一起使用");
  return std::nullopt;
}

}  // namespace

// The shared group adds --history to the options declared above. The link factory is left unused,
// since nothing here talks to a radio.
const Subcommand kHistoryCommand{
    QStringLiteral("history"),
    {QStringLiteral("history [--account 账号] [--label 标签] [--port 端口] [--since 日期] [--json|--csv] [--with-passwords]"),
     QStringLiteral("history --order 计划.csv|计划.xlsx [--json|--csv|-o 清单.xlsx|-o 清单.csv] [--with-passwords] [--encoding utf-8|gbk] [--sheet 工作表]"),
     QStringLiteral("history --purge-before 日期")},
    &DeclareHistory,
    kHistoryOption,
    &FillHistory,
    [](const CommandLine& cl, Io& io, const LinkFactory&) { return History(cl, io); },
    Subcommand::kRecordedPort};

}  // namespace pw::cli
