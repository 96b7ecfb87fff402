/*
 * Opens the programming record and keeps its account claims in step with what the radios hold.
 * RecordKeeper::Choose settles whether there is a store and collects the first failure, which
 * finish() turns into a message and an exit code. PortRecord does the work of one port: claim()
 * reserves the account to be written, replacing() then marks the one it displaces as pending, and
 * settle() resolves both from the write's exit code. settleFromRead() clears up claims that
 * earlier writes left pending. A store error is noted in the keeper wherever it occurs.
 */
#include "cli/record_keeper.h"

#include <QCoreApplication>
#include <QUuid>

#include "cli/page_ops.h"
#include "cli/value_excerpt.h"
#include "pages/main/main_description.h"
#include "record/entry_from_page.h"
#include "record/location_choice.h"
#include "record/os_user.h"
#include "record/process_running.h"

namespace pw::cli {
namespace {

const QString& kAccount = mainpage::fields::Account().key;

// Claims are stamped in UTC, so times are converted before a user sees them.
QString Shown(const QDateTime& time) {
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// What to do instead, for a write the record cannot serve: each way out
// named with what it gives up.
RecordRefusal NeedsRecord(const QString& why, bool account, bool backup) {
  QStringList cannot;
  if (account) cannot << QStringLiteral("不能检查账号是否已写入另一台对讲机");
  if (backup) cannot << QStringLiteral("写入前的备份无法保存");
  // Every caller passes at least one of the two flags as true, so the last branch means backup
  // alone.
  QString bypass;
  if (account && backup) bypass = QStringLiteral("加 --allow-reuse --no-backup 不检查账号、不读取备份直接写入");
  else if (account) bypass = QStringLiteral("加 --allow-reuse 不检查账号直接写入");
  else bypass = QStringLiteral("加 --no-backup 不读取备份直接写入");
  return {kExitNotRecorded,
          QStringLiteral("编程记录不可用（%1），%2，未写入：请修复编程记录，或%3，或用设置 %4=false 关闭编程记录")
              .arg(why, cannot.join(QStringLiteral("，")), bypass, QLatin1String(record::kEnabledSetting))};
}

// A missing page, a missing field and an empty value all count as giving no account.
bool GivesAccount(const Profile& values) {
  return !values.pages.value(Page::Main).value(kAccount).isEmpty();
}

// Only a page whose read leaves the radio as it is is backed up.
bool BacksUp(const Profile& values) {
  for (auto page = values.pages.cbegin(); page != values.pages.cend(); ++page) {
    const PageOps* ops = OpsFor(page.key());
    if (ops && ops->keepsMissingFields) return true;
  }
  return false;
}

}  // namespace

// Only gathers the candidates; which one wins is decided by ChooseLocation.
record::LocationSources RecordSources(const CommandLine& cl, Io& io) {
  record::LocationSources sources;
  sources.commandLine = cl.historyUrl;
  sources.environment = io.environment(QLatin1String(record::kUrlEnvironment));
  sources.setting = io.recordSetting(QLatin1String(record::kUrlSetting));
  sources.enabled = io.recordSetting(QLatin1String(record::kEnabledSetting));
  sources.defaultPath = io.defaultRecordPath();
  return sources;
}

// Wrong options or settings give a refusal, but a store that cannot be opened still gives a
// keeper: it has no store, and its failure waits for beforeWrite() and finish().
std::variant<std::unique_ptr<RecordKeeper>, RecordRefusal> RecordKeeper::Choose(const CommandLine& cl, Io& io,
                                                                                Purpose purpose) {
  auto keeper = std::make_unique<RecordKeeper>();
  const record::LocationChoice choice = record::ChooseLocation(
      RecordSources(cl, io), purpose == Purpose::Keep ? record::RecordPurpose::Keep : record::RecordPurpose::Consult);
  // No store and no failure: finish() then leaves the exit code as it is.
  if (choice.turnedOff) return keeper;
  if (choice.error) {
    // A wrong --history is the command line's fault; a wrong setting or environment, a refused value.
    const ExitCode code = choice.source == record::LocationChoice::Source::CommandLine ? kExitUsage : kExitRefused;
    return RecordRefusal{code, choice.error->message};
  }
  if (!choice.location) {
    if (purpose != Purpose::Keep) keeper->failed(QStringLiteral("没有编程记录：请用 --history 指定"));
    return keeper;  // nowhere to keep one (tests)
  }
  const QString timeout = io.recordSetting(QLatin1String(record::kTimeoutSetting));
  const std::optional<int> seconds = record::TimeoutSeconds(timeout);
  if (!seconds)
    return RecordRefusal{kExitRefused, QStringLiteral("设置 %1 的值%2不对：应是 1 到 %3 的整数（秒）")
                                           .arg(QLatin1String(record::kTimeoutSetting), Quoted(timeout))
                                           .arg(record::kMaxTimeoutSeconds)};

  keeper->location_ = *choice.location;
  keeper->options_.timeoutSeconds = *seconds;
  // Only Look opens the store read-only; the other purposes may change it.
  keeper->options_.readOnly = purpose == Purpose::Look;
  keeper->station_ = record::StationName(io.recordSetting(QLatin1String(record::kStationSetting)));
  keeper->osUser_ = io.environment(QStringLiteral("USER"));
  if (keeper->osUser_.isEmpty()) keeper->osUser_ = io.environment(QStringLiteral("USERNAME"));
  if (keeper->osUser_.isEmpty()) keeper->osUser_ = record::OsUserName();

  auto opened = record::OpenStore(*keeper->location_, keeper->options_);
  if (auto* e = std::get_if<record::StoreError>(&opened)) {
    keeper->failed(e->message);
    keeper->unavailable_ = e->kind == record::StoreError::Kind::Unavailable;
    keeper->location_.reset();
  } else {
    keeper->store_ = std::move(std::get<std::unique_ptr<record::Store>>(opened));
  }
  // A build without a record cannot check anything, ever: its writes go on
  // as they always have, and it says so.
  keeper->expected_ = !keeper->unavailable_;
  return keeper;
}

// Opens another store at the same location with the same options rather than sharing store_. Null
// means the keeper has no store or this opening failed; the latter is noted as a failure.
std::unique_ptr<record::Store> RecordKeeper::openForThread() {
  if (!store_ || !location_) return nullptr;
  auto opened = record::OpenStore(*location_, options_);
  if (auto* e = std::get_if<record::StoreError>(&opened)) {
    failed(e->message);
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<record::Store>>(opened));
}

QString RecordKeeper::failure() const {
  QMutexLocker lock(&mutex_);
  return failure_;
}

void RecordKeeper::failed(const QString& message) {
  QMutexLocker lock(&mutex_);
  // The first failure is kept and later ones are dropped, so the message names what went wrong
  // first.
  if (failure_.isEmpty()) failure_ = message;
}

int RecordKeeper::finish(Io& io, int code) {
  QString failure;
  {
    // The lock covers just the copy, so it is not held while the message is printed.
    QMutexLocker lock(&mutex_);
    failure = failure_;
  }
  if (failure.isEmpty()) return code;
  io.err(QStringLiteral("注意：编程记录没有保存：%1\n").arg(failure));
  // Not a fault of this run: a script on such a build would otherwise never see 0.
  if (unavailable_) return code;
  // Only success is replaced: a run that already failed keeps the code that says why.
  return code == kExitOk ? kExitNotRecorded : code;
}

// The direction matters only for success: a write becomes Verified and a read becomes Read.
record::Outcome RecordOutcome(ExitCode code, Direction direction) {
  switch (code) {
    case kExitOk: return direction == Direction::Write ? record::Outcome::Verified : record::Outcome::Read;
    case kExitRefused:
    case kExitNotRecorded: return record::Outcome::Refused;  // refused for want of the record: nothing sent
    case kExitUnverified: return record::Outcome::Unverified;
    case kExitInterrupted: return record::Outcome::Interrupted;
    default: return record::Outcome::Failed;
  }
}

// One profile that needs the record is enough to refuse them all. If one of two profiles gives an
// account, reuse is not allowed and no backup is wanted, the message speaks of the account check
// alone and suggests only --allow-reuse.
std::optional<RecordRefusal> RefusalWithoutRecord(const QString& why, const QList<Profile>& writes, RecordUse use) {
  bool account = false, backup = false;
  for (const Profile& values : writes) {
    account = account || (!use.allowReuse && GivesAccount(values));
    backup = backup || (use.backup && BacksUp(values));
  }
  if (!account && !backup) return std::nullopt;
  return NeedsRecord(why, account, backup);
}

// The store may be null. claim() then succeeds without claiming, so claimedAccount_ and
// replacedAccount_ stay empty and settle() never touches the store.
PortRecord::PortRecord(RecordKeeper& keeper, record::Store* store, const QString& port,
                       const record::Device& device, Options options)
    : keeper_(keeper), store_(store), port_(port), device_(device), options_(options) {}

std::optional<RecordRefusal> PortRecord::beforeWrite(const Profile& values) const {
  if (store_ || !keeper_.expected()) return std::nullopt;
  return RefusalWithoutRecord(keeper_.failure(), {values}, options_);
}

bool PortRecord::exchanged(Page page, record::Kind kind, record::Outcome outcome, const QString& message,
                           const FieldMap& values) {
  // Having no store counts as success; false is returned only when an append failed, and the
  // keeper then has a failure to quote.
  if (!store_) return true;
  const record::Origin origin{QDateTime::currentDateTimeUtc(), keeper_.station(), keeper_.osUser(), port_, device_};
  record::Entry e = record::MakeEntry(origin, PageName(page), kind, outcome, message, values);
  if (auto error = store_->append(e)) {
    keeper_.failed(error->message);
    return false;
  }
  return true;
}

RecordRefusal PortRecord::backupNotStored() const {
  return {kExitNotRecorded,
          QStringLiteral("写入前的备份没有存入编程记录（%1），未写入：请修复编程记录，或加 --no-backup "
                         "不读取备份直接写入，或用设置 %2=false 关闭编程记录")
              .arg(keeper_.failure(), QLatin1String(record::kEnabledSetting))};
}

record::Claimant PortRecord::claimant() const {
  return {keeper_.station(), port_, device_, QCoreApplication::applicationPid()};
}

// Each call makes a new token. Confirming or releasing the claim later takes that same token, so
// it has to be kept once the claim is granted.
record::Claim PortRecord::newClaim(const QString& account, record::ClaimState state) const {
  return {account,
          keeper_.station(),
          port_,
          device_,
          QDateTime::currentDateTimeUtc(),
          QUuid::createUuid().toString(QUuid::WithoutBraces),
          state,
          QCoreApplication::applicationPid()};
}

// An empty result lets the write go on, though not always with a claim: an empty account, no
// store, or a store error under --allow-reuse also pass. claimedAccount_ is set only when the
// claim was granted, and the later steps rely on that.
std::optional<RecordRefusal> PortRecord::claim(const QString& account, bool radioHoldsIt) {
  claimedAccount_.clear();
  if (!store_ || account.isEmpty()) return std::nullopt;
  const record::Claim c = newClaim(account, record::ClaimState::Pending);
  const record::Claimant us = claimant();
  // Reassign is asked for when the radio already holds the account or the user accepts reuse;
  // otherwise the account has to be free.
  const auto mode = radioHoldsIt || options_.allowReuse ? record::ClaimMode::Reassign : record::ClaimMode::Free;
  auto answer = store_->claim(c, mode);
  // Each turn either gets the account or finds who holds it now; another
  // station may take or give it up in between, a few times at most.
  for (int turn = 0;; ++turn) {
    if (auto* e = std::get_if<record::StoreError>(&answer)) {
      keeper_.failed(e->message);
      // The user asked not to check: the write goes on unrecorded.
      if (options_.allowReuse) return std::nullopt;
      return NeedsRecord(e->message, true, false);
    }
    const record::ClaimAnswer& a = std::get<record::ClaimAnswer>(answer);
    if (a.granted) break;
    const record::Claim h = a.holder;
    // An empty holder account means that nobody holds it any more, so no process is looked up and
    // DecideClaim gets null.
    const bool running = !h.account.isEmpty() && record::HolderRunning(h, us);
    const record::ClaimStep step = record::DecideClaim(h.account.isEmpty() ? nullptr : &h, us, running);
    if (step == record::ClaimStep::RefuseVerified)
      return RecordRefusal{kExitRefused,
                           QStringLiteral("账号 %1 已写入另一台对讲机（工位 %2，串口 %3，%4），未写入：同一账号在服务器上会冲突；"
                                          "确需重复使用请加 --allow-reuse")
                               .arg(account, h.station, h.port, Shown(h.time))};
    if (step == record::ClaimStep::RefusePending) {
      QString when = Shown(h.time);
      // A process number means something only on the station it came from, so it is mentioned only
      // for a holder at this station.
      if (h.station == us.station && h.pid > 0 && running)
        when += QStringLiteral("；写入它的进程 %1 仍在运行").arg(h.pid);
      return RecordRefusal{kExitRefused,
                           QStringLiteral("账号 %1 在工位 %2 串口 %3 上的写入没有校验（%4），不知道那台对讲机是否已写入，"
                                          "未写入：请在那台对讲机上用 pocwriter-cli verify 确认，或确需重复使用请加 "
                                          "--allow-reuse")
                               .arg(account, h.station, h.port, when)};
    }
    // Turns 0, 1 and 2 may each ask the store again, so with the first request at most four
    // answers are judged before giving up.
    if (turn == 3)
      return RecordRefusal{kExitRefused,
                           QStringLiteral("账号 %1 的登记一再被别的工位改动，未写入：请稍后再试").arg(account)};
    // The takeover passes the token of the holder just judged; in the other case the same claim is
    // simply requested again.
    answer = step == record::ClaimStep::TakeOver ? store_->takeOver(c, h.token) : store_->claim(c, mode);
  }
  claimedAccount_ = account;
  claimToken_ = c.token;
  return std::nullopt;
}

// Must follow claim(). If the radio holds 1001, verified, and 1002 is about to be written, the
// claim on 1001 becomes pending under a new token, since during the write it is uncertain which
// account the radio has. Errors are noted but do not stop the write.
void PortRecord::replacing(const QString& heldAccount) {
  replacedAccount_.clear();
  // Only beside a claim of the write's own account: settle() drops the one
  // replaced as it gives that one its state.
  if (claimedAccount_.isEmpty() || heldAccount.isEmpty() || heldAccount == claimedAccount_) return;
  auto standing = store_->claims(heldAccount);
  if (auto* e = std::get_if<record::StoreError>(&standing)) {
    keeper_.failed(e->message);
    return;
  }
  const QList<record::Claim>& claims = std::get<QList<record::Claim>>(standing);
  // Nobody's, or another radio's: nothing of this radio to change.
  if (claims.isEmpty() || !record::SameRadio(claims.first(), claimant())) return;
  const record::Claim c = newClaim(heldAccount, record::ClaimState::Pending);
  auto answer = store_->takeOver(c, claims.first().token);
  if (auto* e = std::get_if<record::StoreError>(&answer)) {
    keeper_.failed(e->message);
    return;
  }
  // Not granted, so replacedAccount_ stays empty and settle() will leave that claim alone.
  if (!std::get<record::ClaimAnswer>(answer).granted) return;
  replacedAccount_ = heldAccount;
  replacedToken_ = c.token;
  // Remembered because settle() may restore only a claim that was verified; one that was already
  // pending stays pending.
  replacedWasVerified_ = claims.first().state == record::ClaimState::Verified;
}

// Ends what claim() and replacing() began. Take 1001 being replaced by 1002: on success 1002 is
// confirmed and 1001 released; unverified, both stay pending; on any other code 1001 returns to
// verified if it was so before, and 1002 is released.
void PortRecord::settle(ExitCode code, const QString& heldAccount) {
  const bool sent = code == kExitOk || code == kExitUnverified;
  if (!replacedAccount_.isEmpty() && !sent && replacedWasVerified_) {
    // Nothing went out: the radio still holds what its claim said.
    auto back = store_->takeOver(newClaim(replacedAccount_, record::ClaimState::Verified), replacedToken_);
    if (auto* e = std::get_if<record::StoreError>(&back)) keeper_.failed(e->message);
  }
  replacedAccount_.clear();
  if (claimedAccount_.isEmpty()) return;
  const QString written = claimedAccount_;
  // Cleared before the store is called, so a second settle() finds nothing left to do.
  claimedAccount_.clear();
  // Written and verified, or perhaps written: the radio may hold the account.
  if (!sent) {
    if (auto error = store_->release(written, claimToken_)) keeper_.failed(error->message);
    return;
  }
  if (code != kExitOk) return;  // perhaps written: the claim stays pending
  auto confirmed = store_->confirm(written, claimToken_);
  if (auto* e = std::get_if<record::StoreError>(&confirmed)) keeper_.failed(e->message);
  if (heldAccount.isEmpty() || heldAccount == written) return;
  // Asked by claiming it: the answer names the holder, and a free account is let go again.
  auto answer = store_->claim(newClaim(heldAccount, record::ClaimState::Verified), record::ClaimMode::Free);
  if (auto* e = std::get_if<record::StoreError>(&answer)) {
    keeper_.failed(e->message);
    return;
  }
  const record::ClaimAnswer& a = std::get<record::ClaimAnswer>(answer);
  // A claim on the old account that belongs to another radio is left standing; only one just
  // granted here, or one of this radio, is released.
  if (a.granted || record::SameRadio(a.holder, claimant()))
    if (auto error = store_->release(heldAccount, a.holder.token)) keeper_.failed(error->message);
}

// Takes the account just read from the radio as the truth and returns the lines to show the user.
// With pending claims of this radio on 1001 and 1002 and a read that finds 1002, 1002 is
// registered as verified and 1001 is released. A store error on one claim does not keep the others
// from being handled.
QStringList PortRecord::settleFromRead(const QString& heldAccount) {
  QStringList said;
  if (!store_) return said;
  auto standing = store_->claims(QString());
  if (auto* e = std::get_if<record::StoreError>(&standing)) {
    keeper_.failed(e->message);
    return said;
  }
  const record::Claimant us = claimant();
  for (const record::Claim& c : std::get<QList<record::Claim>>(standing)) {
    if (c.state != record::ClaimState::Pending) break;  // pending ones come first
    const QString where = QStringLiteral("工位 %1 串口 %2，%3").arg(c.station, c.port, Shown(c.time));
    if (!heldAccount.isEmpty() && c.account == heldAccount) {
      // Reassign, whichever radio or station the pending claim names: the account has been found
      // on the radio at hand.
      auto answer = store_->claim(newClaim(heldAccount, record::ClaimState::Verified), record::ClaimMode::Reassign);
      if (auto* e = std::get_if<record::StoreError>(&answer)) {
        keeper_.failed(e->message);
        continue;
      }
      said << QStringLiteral("编程记录：账号 %1 在这台对讲机上，已登记为这台对讲机的账号（此前在%2写入，没有校验）")
                  .arg(heldAccount, where);
      continue;
    }
    // A write still running on this port has not settled anything yet.
    if (!record::SameRadio(c, us) || (c.pid != us.pid && record::ProcessRunning(c.pid))) continue;
    if (auto error = store_->release(c.account, c.token)) {
      keeper_.failed(error->message);
      continue;
    }
    said << QStringLiteral("编程记录：这台对讲机上没有账号 %1，已撤销它的登记（此前在%2写入，没有校验）")
                .arg(c.account, where);
  }
  return said;
}

}  // namespace pw::cli
