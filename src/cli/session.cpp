/*
 * Writes or reads a set of radio pages over one link, turning each exchange's outcome into an exit
 * code and a message. Both directions first run the checks that can refuse the request, so a
 * refusal comes before the first exchange on the link. The pages then go one at a time, and the
 * first that does not end in kExitOk ends the run. Texts from an exchange pass through a sink that
 * titles them when there are several pages, keeps the latest as the result's message and passes it
 * to the caller's events.
 */
#include "cli/session.h"

#include "cli/dry_run.h"

namespace pw::cli {
namespace {

class ForwardingSink : public MessageSink {
 public:
  explicit ForwardingSink(std::function<void(const QString&)> f) : forward_(std::move(f)) {}
  void show(const QString& text) override { forward_(text); }

 private:
  std::function<void(const QString&)> forward_;
};

// The window's message for empty fields names none; the command line adds
// which of the page's fields are empty.
QString NameEmptyFields(Page page, const FieldMap& values, const QString& dealerPassword,
                        const QString& text) {
  // Only this one text is extended; other refusals pass through unchanged. A key missing from the
  // map counts as empty, just like an empty value.
  if (text != msg::kWriteNeedsFields) return text;
  QStringList empty;
  if (dealerPassword.isEmpty()) empty.append(kDealerPasswordLabel);
  for (const Field& field : FieldsOf(page))
    if (!field.mayBeEmpty && values.value(field.key).isEmpty()) empty.append(field.label);
  if (empty.isEmpty()) return text;
  return QStringLiteral("%1（为空：%2）").arg(text, empty.join(QStringLiteral("、")));
}

}  // namespace

// The order is that of AllPages(), so it does not depend on how the profile was filled.
QList<Page> PagesToWrite(const Profile& profile) {
  QList<Page> out;
  for (Page page : AllPages())
    if (profile.has(page)) out.append(page);
  return out;
}

QString CheckValues(const Profile& values, const QString& port, const QString& dealerPassword) {
  const QList<Page> pages = PagesToWrite(values);
  if (pages.isEmpty()) return QStringLiteral("没有要写入的设置");
  // The later of the two would overwrite the earlier in the radio, after the
  // earlier one had been verified.
  if (values.has(Page::Boot) && values.has(Page::Gps))
    return QStringLiteral("开机信息与GPS设置在对讲机中共用同一段内存（0x0080–0x00A5），不能一起写入");
  const auto titled = [&](Page page, const QString& text) {
    return pages.size() > 1 ? PageTitle(page) + QStringLiteral(": ") + text : text;
  };
  for (Page page : pages) {
    const PageOps* ops = OpsFor(page);
    // write() later calls OpsFor(page)->write with no null check of its own and relies on this
    // one.
    if (!ops || !ops->write) return titled(page, QStringLiteral("这一页不能写入"));
    const FieldMap& fields = values.pages.value(page);
    QString refusal = ops->check(fields);
    // The dry run is tried only on fields that passed the page's own check, so the first refusal
    // found is the one shown.
    if (refusal.isEmpty())
      refusal = NameEmptyFields(page, fields, dealerPassword, DryRunRefusal(*ops, port, dealerPassword, fields));
    if (!refusal.isEmpty()) return titled(page, refusal);
  }
  return QString();
}

Session::Session(ObservedLink& link, const QString& port, SessionEvents events)
    : link_(link), port_(port), events_(std::move(events)) {}

QString Session::describe(Page page, const QString& text) const {
  QString out = text;
  // The match is on the bare text, so it has to come before the page title is put in front.
  if (text == msg::kPortInUse && !link_.lastOpenError().isEmpty())
    out += QStringLiteral(" 原因：") + link_.lastOpenError();
  return severalPages_ ? PageTitle(page) + QStringLiteral(": ") + out : out;
}

SessionResult Session::refuse(const QString& shown) {
  // Reported under Page::Main whichever page was refused; with several pages the text already
  // carries the right title.
  if (events_.message) events_.message(Page::Main, shown);
  return {kExitRefused, shown};
}

SessionResult Session::write(const Profile& values, const QString& dealerPassword) {
  const QString refusal = CheckValues(values, port_, dealerPassword);
  if (!refusal.isEmpty()) return refuse(refusal);
  const QList<Page> pages = PagesToWrite(values);
  severalPages_ = pages.size() > 1;

  SessionResult result;
  for (Page page : pages) {
    if (events_.pageStarted) events_.pageStarted(page);
    ForwardingSink sink([&](const QString& text) {
      result.message = describe(page, text);
      if (events_.message) events_.message(page, result.message);
    });
    // Drops the open error of the page before, which describe() could otherwise append to this
    // page's message.
    link_.forgetOpenError();
    const Outcome outcome =
        OpsFor(page)->write(ExchangeContext{link_, sink, port_, dealerPassword}, values.pages.value(page));
    result.code = ExitCodeFor(outcome, Direction::Write);
    // Nothing is rolled back: if the second of three pages fails, the first stays written, the
    // third is not sent, and the result carries the second page's code.
    if (result.code != kExitOk) return result;
  }
  return result;
}

SessionResult Session::read(const QList<Page>& pages, const QString& dealerPassword, Profile& into) {
  // Set before the checks, as describe() uses it for their refusals too.
  severalPages_ = pages.size() > 1;
  for (Page page : pages) {
    const PageOps* ops = OpsFor(page);
    if (!ops || !ops->read) return refuse(describe(page, QStringLiteral("这一页不能读取")));
    const QString refusal = DryRunReadRefusal(*ops, port_, dealerPassword);
    if (!refusal.isEmpty()) return refuse(describe(page, refusal));
  }

  SessionResult result;
  for (Page page : pages) {
    if (events_.pageStarted) events_.pageStarted(page);
    ForwardingSink sink([&](const QString& text) {
      result.message = describe(page, text);
      if (events_.message) events_.message(page, result.message);
    });
    link_.forgetOpenError();
    const Outcome outcome = OpsFor(page)->read(ExchangeContext{link_, sink, port_, dealerPassword}, into);
    result.code = ExitCodeFor(outcome, Direction::Read);
    if (result.code != kExitOk) return result;
  }
  return result;
}

}  // namespace pw::cli
