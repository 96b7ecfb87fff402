#include "programming/files/order_check.h"

#include "programming/files/csv.h"
#include "programming/files/files.h"
#include "programming/page_ops.h"
#include "programming/run/session.h"

namespace pw::programming {
namespace {

QString Shown(const Field& field, const QString& value) {
  if (field->secret()) return kHiddenValue;
  // The switch as the main window's radio buttons name it.
  if (field->option == QLatin1String("switch")) {
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("on")) return QStringLiteral("开");
    if (v == QLatin1String("off")) return QStringLiteral("关");
  }
  return value.isEmpty() ? QStringLiteral("（空）") : value;
}

// "第1–3、7行", or "每一行" when every row of the plan is meant.
QString RowsText(const QList<int>& rows, int planRows) {
  if (rows.size() == planRows && planRows > 1) return QStringLiteral("每一行");
  QStringList runs;
  for (int i = 0; i < rows.size();) {
    int j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    runs.append(j == i ? QString::number(rows[i]) : QStringLiteral("%1–%2").arg(rows[i]).arg(rows[j]));
    i = j + 1;
  }
  return QStringLiteral("第%1行").arg(runs.join(QStringLiteral("、")));
}

// Where a row's page got the fields it has, for the message that names the file.
QString PageSources(const OrderInput& in, Page page, const PlanRow& row) {
  QStringList from;
  if (in.profile.has(page)) from.append(QStringLiteral("配置文件 %1").arg(in.profilePath));
  if (in.sources.explicitly.values.has(page)) from.append(QStringLiteral("命令行"));
  if (row.values.has(page)) from.append(QStringLiteral("计划文件 %1").arg(in.planPath));
  return from.join(QStringLiteral("、"));
}

// One page short of fields, on the rows that leave it so alike.
struct ShortPage {
  Page page;
  QList<Field> missing;
  QString sources;
  QList<int> rows;
};

QString ShortPageText(const OrderInput& in, const ShortPage& s) {
  QStringList captions, columns;
  bool secretsOnly = true;
  for (const Field& f : s.missing) {
    captions.append(f->caption);
    columns.append(in.reader == PlanReader::Window ? f->caption : f->option);
    secretsOnly = secretsOnly && f->secret();
  }
  const QString missing = captions.join(QStringLiteral("、"));
  QString text = QStringLiteral("%1：%2缺少%3（这一页来自%4）：要写入的一页需要它的每个字段，不会沿用对讲机中原有的值")
                     .arg(RowsText(s.rows, in.rows.size()), PageTitle(s.page), missing, s.sources);
  // A settings file saved without its passwords is the usual cause.
  if (secretsOnly && in.profile.has(s.page))
    text += QStringLiteral("（配置文件保存时没有包括密码？）");
  text += in.profile.has(s.page)
              ? QStringLiteral("。请在配置文件 %1 中补上%2，或在计划文件中加一列 %3").arg(in.profilePath, missing,
                                                                               columns.join(QStringLiteral("、")))
              : QStringLiteral("。请在计划文件中加一列 %1，或在配置文件中给出%2").arg(columns.join(QStringLiteral("、")),
                                                                          missing);
  return text;
}

// "第2行（文件第3行，列 account）：", the column when the row gave the field.
QString RowPlace(const PlanRow& row, const QStringList& fields) {
  QString where = QStringLiteral("第%1行（文件第%2行").arg(row.number).arg(row.line);
  const QString column = fields.isEmpty() ? QString() : PlanColumn(row, fields.first());
  if (!column.isEmpty()) where += QStringLiteral("，列 %1").arg(column);
  return where + QStringLiteral("）：");
}

OrderSummary Summarize(const OrderInput& in, const QList<BatchJob>& jobs) {
  OrderSummary summary;
  summary.rows = in.rows.size();
  const Profile shared = ComposeValues(in.profile, in.sources, Profile{}, std::nullopt);
  QList<Page> written;
  for (const BatchJob& job : jobs)
    for (Page page : PagesToWrite(job.values))
      if (!written.contains(page)) written.append(page);
  for (Page page : AllPages()) {
    if (!written.contains(page)) continue;
    ShownPage shown{PageTitle(page), {}, {}};
    const FieldMap values = shared.pages.value(page);
    for (const Field& f : FieldsOf(page)) {
      if (values.contains(f->key)) shown.shared.append({f->caption, Shown(f, values.value(f->key))});
      for (const PlanRow& row : in.rows)
        if (row.values.pages.value(page).contains(f->key)) {
          shown.fromRows.append(f->caption);
          break;
        }
    }
    summary.pages.append(shown);
  }
  for (int i = 0; i < in.rows.size() && i < kShownRows; ++i) {
    const PlanRow& row = in.rows[i];
    ShownRow shown{row.number, {}};
    for (const Field& f : Fields())
      if (row.values.pages.value(f.page).contains(f->key))
        shown.values.append({f->caption, Shown(f, row.values.pages.value(f.page).value(f->key))});
    if (row.dealerPassword) shown.values.append({kDealerPasswordLabel, kHiddenValue});
    summary.firstRows.append(shown);
  }
  return summary;
}

}  // namespace

ExitCode OrderCheck::code() const {
  if (problems.isEmpty()) return kExitOk;
  // A value refused keeps the code it always had; files short of a field
  // alone are bad input files.
  for (const OrderProblem& p : problems)
    if (p.code == kExitRefused) return kExitRefused;
  return kExitFileError;
}

QStringList OrderCheck::texts() const {
  QStringList out;
  for (const OrderProblem& p : problems) out.append(p.text);
  return out;
}

OrderCheck CheckOrder(const OrderInput& in) {
  OrderCheck check;
  QList<ShortPage> shortPages;
  QStringList valueProblems;
  QList<int> numbers;
  QList<Profile> written;
  for (const PlanRow& row : in.rows) {
    BatchJob job{row.number, ComposeValues(in.profile, in.sources, row.values, std::nullopt),
                 ComposeDealerPassword(in.sources, row.dealerPassword, in.profile, in.dealerPassword)};
    // The pages short of a field are told apart; the given values of such a
    // page still obey the window's rules for each field.
    Profile complete = job.values;
    QString refusal;
    QStringList fields;
    for (Page page : PagesToWrite(job.values)) {
      const FieldMap& given = job.values.pages.value(page);
      QList<Field> missing;
      for (const Field& f : FieldsOf(page))
        if (!given.contains(f->key)) missing.append(f);
      if (missing.isEmpty()) continue;
      complete.pages.remove(page);
      const QString sources = PageSources(in, page, row);
      auto same = std::find_if(shortPages.begin(), shortPages.end(), [&](const ShortPage& s) {
        return s.page == page && s.sources == sources && s.missing.size() == missing.size() &&
               std::equal(s.missing.begin(), s.missing.end(), missing.begin(),
                          [](const Field& a, const Field& b) { return a->key == b->key; });
      });
      if (same == shortPages.end()) shortPages.append({page, missing, sources, {row.number}});
      else same->rows.append(row.number);
      const PageExchanges* ops = OpsFor(page);
      if (refusal.isEmpty() && ops && ops->valueRefusal)
        if (const MaybeRefusal r = ops->valueRefusal(given)) {
          fields = r->fields;
          refusal = PageTitle(page) + QStringLiteral(": ") + r->message;
        }
    }
    if (refusal.isEmpty() && !complete.isEmpty()) refusal = CheckValues(complete, in.port, job.dealerPassword, &fields);
    if (!refusal.isEmpty()) valueProblems.append(RowPlace(row, fields) + refusal);
    numbers.append(row.number);
    written.append(job.values);
    check.jobs.append(job);
  }
  for (const ShortPage& s : shortPages) check.problems.append({kExitFileError, ShortPageText(in, s)});
  for (const QString& text : valueProblems) check.problems.append({kExitRefused, text});
  for (const QString& repeated : RepeatedIdentities(numbers, written)) check.problems.append({kExitRefused, repeated});
  check.summary = Summarize(in, check.jobs);
  check.rows = in.rows;
  return check;
}

OrderCheck CheckOrderFiles(const QString& planPath, const QString& profilePath, const QString& dealerPassword,
                           const QString& port, const PlanReading& reading) {
  OrderCheck failed;
  bool unreadable = false;
  auto plan = LoadPlan(planPath, reading, &unreadable);
  if (auto* message = std::get_if<QString>(&plan)) {
    failed.problems.append({unreadable ? kExitFileError : kExitRefused, *message});
    return failed;
  }
  OrderInput in;
  in.planPath = planPath;
  in.rows = std::get<QList<PlanRow>>(plan);
  in.profilePath = profilePath;
  in.dealerPassword = dealerPassword;
  in.port = port;
  in.reader = reading.reader;
  if (!profilePath.isEmpty()) {
    auto loaded = LoadProfile(profilePath);
    if (auto* e = std::get_if<SourceError>(&loaded)) {
      failed.problems.append({e->code, e->message});
      return failed;
    }
    in.profile = std::get<Profile>(loaded);
  }
  return CheckOrder(in);
}

QString SummaryText(const OrderSummary& summary) {
  const auto joined = [](const QList<ShownValue>& values) {
    QStringList parts;
    for (const ShownValue& v : values) parts.append(QStringLiteral("%1 %2").arg(v.caption, v.value));
    return parts.join(QStringLiteral("，"));
  };
  QStringList lines{QStringLiteral("将写入 %1 台对讲机（每行一台）").arg(summary.rows)};
  for (const ShownPage& page : summary.pages) {
    QStringList parts;
    if (!page.shared.isEmpty()) parts.append(joined(page.shared));
    if (!page.fromRows.isEmpty()) parts.append(QStringLiteral("每行自己的：%1").arg(page.fromRows.join(QStringLiteral("、"))));
    lines.append(QStringLiteral("%1：%2").arg(page.title, parts.join(QStringLiteral("；"))));
  }
  if (!summary.firstRows.isEmpty()) {
    lines.append(summary.rows > summary.firstRows.size()
                     ? QStringLiteral("前 %1 行：").arg(summary.firstRows.size())
                     : QStringLiteral("各行："));
    for (const ShownRow& row : summary.firstRows)
      lines.append(QStringLiteral("  第%1行：%2").arg(row.number).arg(
          row.values.isEmpty() ? QStringLiteral("（只用共同的设置）") : joined(row.values)));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace pw::programming
