#include "programming/run/session.h"

#include "link/stop_request.h"
#include "pages/common/region_read.h"
#include "pages/common/value_rules.h"
#include "programming/interruption.h"

namespace pw::programming {
namespace {

class ForwardingSink : public MessageSink {
 public:
  explicit ForwardingSink(std::function<void(const QString&)> f) : forward_(std::move(f)) {}
  void show(const QString& text) override { forward_(text); }

 private:
  std::function<void(const QString&)> forward_;
};

// Some of the windows' messages name no field (or not which of two); the
// command line adds the fields concerned.
QString Described(const Refusal& refusal) {
  if (refusal.fields.isEmpty()) return refusal.message;
  if (refusal.kind == Refusal::Kind::EmptyFields)
    return QStringLiteral("%1（为空：%2）").arg(refusal.message, refusal.fields.join(QStringLiteral("、")));
  for (const QString& field : refusal.fields)
    if (!refusal.message.contains(field))
      return QStringLiteral("%1（%2）").arg(refusal.message, refusal.fields.join(QStringLiteral("、")));
  return refusal.message;
}

// The dealer password that logs in names what the radio holds, which an
// earlier program may have set beyond what the windows can type: only what
// can never be a password is refused.
MaybeRefusal LoginRefusal(const QString& dealerPassword) {
  return NoControlCharacters(kDealerPasswordLabel, dealerPassword);
}

// The labels of the page's fields the map does not hold.
QStringList Missing(Page page, const FieldMap& values) {
  QStringList out;
  for (const Field& f : FieldsOf(page))
    if (!values.contains(f->key)) out.append(f->caption);
  return out;
}

}  // namespace

bool ReadsBeforeWrite(Page page, const FieldMap& values) {
  return KeepsMissingFields(page) && !Missing(page, values).isEmpty();
}

QList<Page> PagesToWrite(const Profile& profile) {
  QList<Page> out;
  for (Page page : AllPages())
    if (profile.has(page)) out.append(page);
  return out;
}

QString CheckValues(const Profile& values, const QString& port, const QString& dealerPassword,
                    QStringList* fields) {
  const QList<Page> pages = PagesToWrite(values);
  if (pages.isEmpty()) return QStringLiteral("没有要写入的设置");
  // The later of the two would overwrite the earlier in the radio, after the
  // earlier one had been verified.
  if (values.has(page_name::kBoot) && values.has(page_name::kGps))
    return QStringLiteral("开机信息与GPS设置在对讲机中共用同一段内存（0x0080–0x00A5），不能一起写入");
  const auto titled = [&](Page page, const QString& text) {
    return pages.size() > 1 ? PageTitle(page) + QStringLiteral(": ") + text : text;
  };
  if (const MaybeRefusal refusal = LoginRefusal(dealerPassword)) {
    if (fields) *fields = refusal->fields;
    return refusal->message;
  }
  for (Page page : pages) {
    const PageExchanges* ops = OpsFor(page);
    if (!ops || !ops->write) return titled(page, QStringLiteral("这一页不能写入"));
    const FieldMap& given = values.pages.value(page);
    MaybeRefusal refusal = ops->writeRefusal(port, dealerPassword, given);
    // The fields not given come from the radio's read: they are judged once
    // it is read; what is given, and the login, now.
    if (refusal && refusal->kind == Refusal::Kind::EmptyFields && ReadsBeforeWrite(page, given)) {
      for (const QString& label : Missing(page, given)) refusal->fields.removeAll(label);
      if (refusal->fields.isEmpty()) refusal = ops->readRefusal(port, dealerPassword);
    }
    if (refusal) {
      if (fields) *fields = refusal->fields;
      return titled(page, Described(*refusal));
    }
  }
  return QString();
}

Session::Session(Link& link, const QString& port, SessionEvents events)
    : link_(link), port_(port), events_(std::move(events)) {}

SessionResult Session::refuse(const QString& shown, ExitCode code) {
  if (events_.message) events_.message(page_name::kMain, shown);
  SessionResult result;
  result.code = code;
  result.message = shown;
  return result;
}

SessionResult Session::notBegun(Page page, const QString& what) {
  SessionResult result;
  result.code = kExitInterrupted;
  result.message = Interrupted(what);
  if (events_.message) events_.message(page, result.message);
  return result;
}

SessionResult Session::run(Page page, Direction direction,
                           const std::function<Outcome(const ExchangeContext&)>& exchange,
                           const QString& dealerPassword, Outcome& outcome) {
  if (events_.pageStarted) events_.pageStarted(page);
  SessionResult result;
  QString reason;  // why the port would not open, or that it went away
  const auto tell = [&](const QString& text) {
    result.message = severalPages_ ? PageTitle(page) + QStringLiteral(": ") + text : text;
    if (events_.message) events_.message(page, result.message);
  };
  ForwardingSink sink([&](const QString& text) {
    tell(reason.isEmpty() ? text : text + QStringLiteral(" 原因：") + reason);
  });
  bool stopped = false;
  const ExchangeEvents steps = [&](const ExchangeEvent& event) {
    if (event.kind == ExchangeEvent::Kind::Stopped) stopped = true;
    if (event.kind == ExchangeEvent::Kind::PortNotOpened) reason = event.reason;
    if (event.kind == ExchangeEvent::Kind::HungUp)
      reason = QStringLiteral("串口在通讯过程中断开（对讲机掉线、拔出或关机），本次不再重试");
    if (events_.step) events_.step(page, event);
  };
  outcome = exchange(ExchangeContext{link_, sink, port_, dealerPassword, steps});
  result.code = ExitCodeFor(outcome, direction);
  // The exchange shows nothing when it stops: the windows never stop one.
  if (stopped)
    tell(Interrupted(outcome == Outcome::Unverified     ? QStringLiteral("设置已发出，但没有校验")
                     : direction == Direction::Write ? QStringLiteral("没有写入任何设置")
                     : writing_                      ? QStringLiteral("写入前的读取没有完成，没有写入任何设置")
                                                     : QStringLiteral("读取没有完成")));
  // The window's message says only that the write failed; the radio may
  // nevertheless hold what was sent.
  if (outcome == Outcome::Unverified)
    tell(ChangesLogin(page)
             ? QStringLiteral("注意：新的经销商密码可能已经生效，但未经校验；请先用新密码读取确认")
             : QStringLiteral("注意：设置可能已写入对讲机，但未经校验；请读取确认或重新写入"));
  return result;
}

// The command line's terms with the record: a backup unless --no-backup, the
// account claimed before the write and refused when taken unless
// --allow-reuse.
record::RecordPolicy Session::policy(bool readFirst, bool backup) const {
  record::RecordPolicy policy;
  policy.backup = readFirst;
  policy.backupMustBeStored = backup;
  policy.claims = record::RecordPolicy::Claims::BeforeWrite;
  policy.allowReuse = record_ && record_->options().allowReuse;
  policy.radioHolds = radioHolds_;
  return policy;
}

SessionResult Session::write(const Profile& values, const QString& dealerPassword, Checked checked) {
  if (checked == Checked::No) {
    const QString refusal = CheckValues(values, port_, dealerPassword);
    if (!refusal.isEmpty()) return refuse(refusal);
  }
  if (record_)
    if (const auto refusal = record_->beforeWrite(values)) return refuse(refusal->message, refusal->code);
  const QList<Page> pages = PagesToWrite(values);
  severalPages_ = pages.size() > 1;
  const auto titled = [&](Page page, const QString& text) {
    return severalPages_ ? PageTitle(page) + QStringLiteral(": ") + text : text;
  };
  writing_ = true;

  SessionResult result;
  Profile written;
  QList<Page> verified;
  for (Page page : pages) {
    if (stop::Requested()) {
      result = notBegun(page, page == pages.first() ? QStringLiteral("没有开始写入")
                                                    : QStringLiteral("%1及以后各页没有写入").arg(PageTitle(page)));
      result.written = written;
      result.verified = verified;
      return result;
    }
    FieldMap fields = values.pages.value(page);
    const bool keeps = ReadsBeforeWrite(page, fields);
    // Only a read that leaves the radio as it is makes a backup.
    const bool backup = record_ && record_->backups() && KeepsMissingFields(page);
    record::RecordedExchange x;
    x.page = PageName(page);
    x.direction = Direction::Write;
    x.backup = [&](const record::Note& note) {
      if (fresh_.contains(page)) {
        note(fresh_.take(page));
        return record::Ended{Outcome::Ok, QString()};
      }
      Profile read;
      Outcome outcome = Outcome::Failed;
      result = run(page, Direction::Read, [&](const ExchangeContext& c) { return ReadInto(page, c, read); },
                   dealerPassword, outcome);
      note(read.pages.value(page));
      return record::Ended{outcome, result.message};
    };
    x.prepare = [&](const record::Values& held) {
      record::RecordedExchange::Prepared prepared;
      if (keeps) result = keepHeld(page, dealerPassword, held, fields);
      if (result.code != kExitOk) prepared.refused = record::Ended{Outcome::Refused, result.message};
      prepared.values = fields;
      return prepared;
    };
    x.claimRefused = [&](const record::ClaimRefusal& claim) {
      const RecordRefusal refusal = record_->claimRefused(claim);
      result = refuse(titled(page, refusal.message), refusal.code);
      return result.message;
    };
    x.exchange = [&](const record::Note& note) {
      Outcome outcome = Outcome::Failed;
      result = run(page, Direction::Write, [&](const ExchangeContext& c) { return OpsFor(page)->write(c, fields); },
                   dealerPassword, outcome);
      note(fields);
      return record::Ended{outcome, result.message};
    };
    result = SessionResult{};
    const auto recorded = record::RunRecordedExchange(recorder(), x, policy(keeps || backup, backup));
    using Stop = record::RecordedResult::Stop;
    // The hint only where --no-backup would help: the radio answered the
    // login and the read itself failed.
    if (recorded.stop == Stop::Backup && result.code == kExitReadFailed && !keeps && events_.message)
      events_.message(page, record_->options().inWindow
                                ? QStringLiteral("写入前的备份读取没有成功，未写入")
                                : QStringLiteral("写入前的备份读取没有成功，未写入（--no-backup 不读取备份）"));
    if (recorded.stop == Stop::BackupNotStored) {
      const RecordRefusal refusal = record_->backupNotStored();
      result = refuse(titled(page, refusal.message), refusal.code);
    }
    if (recorded.stop == Stop::None) written.pages.insert(page, fields);
    if (recorded.stop == Stop::None && result.code == kExitOk) verified.append(page);
    result.written = written;
    result.verified = verified;
    result.accountRefused =
        recorded.stop == Stop::Claim && recorded.claimRefusal &&
        recorded.claimRefusal->why != record::ClaimRefusal::Why::OutOfReach;
    if (result.code != kExitOk) return result;
  }
  return result;
}

SessionResult Session::keepHeld(Page page, const QString& dealerPassword, const FieldMap& held, FieldMap& fields) {
  const PageExchanges* ops = OpsFor(page);
  SessionResult result;
  result.code = kExitOk;
  FieldMap merged = held;
  for (auto it = fields.cbegin(); it != fields.cend(); ++it) merged.insert(it.key(), it.value());
  const auto titled = [&](const QString& text) {
    return severalPages_ ? PageTitle(page) + QStringLiteral(": ") + text : text;
  };
  // Nothing has been written yet: what the radio holds that no window could
  // write (a switch byte neither on nor off, a value against the rules) is
  // refused here rather than written back or replaced by a guess.
  const QStringList unknown = Missing(page, merged);
  if (!unknown.isEmpty())
    return refuse(titled(QStringLiteral("对讲机中的%1读不出有效的值，未写入：请给出它")
                             .arg(unknown.join(QStringLiteral("、")))));
  if (const MaybeRefusal refusal = ops->writeRefusal(port_, dealerPassword, merged))
    return refuse(titled(QStringLiteral("对讲机中原有的设置不能原样写回，未写入：") + Described(*refusal)));
  fields = merged;
  return result;
}

QString CheckRead(const QList<Page>& pages, const QString& port, const QString& dealerPassword) {
  const auto titled = [&](Page page, const QString& text) {
    return pages.size() > 1 ? PageTitle(page) + QStringLiteral(": ") + text : text;
  };
  if (const MaybeRefusal refusal = LoginRefusal(dealerPassword)) return refusal->message;
  for (Page page : pages) {
    const PageExchanges* ops = OpsFor(page);
    if (!ops || !ops->read) return titled(page, QStringLiteral("这一页不能读取"));
    if (const MaybeRefusal refusal = ops->readRefusal(port, dealerPassword)) return titled(page, Described(*refusal));
  }
  return QString();
}

SessionResult Session::read(const QList<Page>& pages, const QString& dealerPassword, Profile& into) {
  severalPages_ = pages.size() > 1;
  writing_ = false;
  const QString refusal = CheckRead(pages, port_, dealerPassword);
  if (!refusal.isEmpty()) return refuse(refusal);

  SessionResult result;
  for (Page page : pages) {
    if (stop::Requested())
      return notBegun(page, page == pages.first() ? QStringLiteral("没有开始读取")
                                                  : QStringLiteral("%1及以后各页没有读取").arg(PageTitle(page)));
    record::RecordedExchange x;
    x.page = PageName(page);
    x.direction = Direction::Read;
    x.exchange = [&](const record::Note& note) {
      Outcome outcome = Outcome::Failed;
      result = run(page, Direction::Read, [&](const ExchangeContext& c) { return ReadInto(page, c, into); },
                   dealerPassword, outcome);
      note(into.pages.value(page));
      return record::Ended{outcome, result.message};
    };
    record::RunRecordedExchange(recorder(), x, policy(false, false));
    if (result.code != kExitOk) return result;
  }
  return result;
}

}  // namespace pw::programming
