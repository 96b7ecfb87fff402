/*
 * Opens the record a run writes to and words the refusals of writes that cannot go on without it.
 * Choose settles the place and the timeout, opens the store and leaves the outcome in store_,
 * expected_ and failure_, which the other methods read. A thread can get a connection of its own
 * from openForThread; a PortRecord then works on the store it is given, with beforeWrite to be
 * asked ahead of sending. Failures gather in the keeper under its mutex until finish turns them
 * into a note and an exit code, so finish belongs after the last exchange.
 */
#include "programming/run/record_keeper.h"

#include <QDateTime>

#include "pages/main/main_description.h"
#include "programming/page_ops.h"
#include "programming/value_excerpt.h"
#include "record/location_choice.h"

namespace pw::programming {
namespace {

const QString& kAccount = mainpage::fields::Account().key;

QString Shown(const QDateTime& time) {
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The ways out of a write the record cannot serve. The command line names
// the options that go on without it (`bypass`); a window has none of them.
QString MendOrTurnOff(bool inWindow, const QString& bypass) {
  const QString off = QStringLiteral("或用设置 %1=false 关闭编程记录").arg(QLatin1String(record::kEnabledSetting));
  return inWindow ? QStringLiteral("请修复编程记录后再开始，") + off
                  : QStringLiteral("请修复编程记录，或%1，").arg(bypass) + off;
}

// What to do instead, for a write the record cannot serve: each way out
// named with what it gives up.
RecordRefusal NeedsRecord(const QString& why, bool account, bool backup, bool inWindow) {
  // At least one of account and backup must be true, as the last branch below takes backup for
  // granted. An account alone yields --allow-reuse, a backup alone --no-backup, both together the
  // pair. In a window the bypass is built all the same and MendOrTurnOff leaves it out.
  QStringList cannot;
  if (account) cannot << QStringLiteral("不能检查账号是否已写入另一台对讲机");
  if (backup) cannot << QStringLiteral("写入前的备份无法保存");
  QString bypass;
  if (account && backup) bypass = QStringLiteral("加 --allow-reuse --no-backup 不检查账号、不读取备份直接写入");
  else if (account) bypass = QStringLiteral("加 --allow-reuse 不检查账号直接写入");
  else bypass = QStringLiteral("加 --no-backup 不读取备份直接写入");
  return {kExitNotRecorded, QStringLiteral("编程记录不可用（%1），%2，未写入：").arg(why, cannot.join(QStringLiteral("，"))) +
                                MendOrTurnOff(inWindow, bypass)};
}

bool GivesAccount(const Profile& values) {
  return !values.pages.value(page_name::kMain).value(kAccount).isEmpty();
}

// Only a page whose read leaves the radio as it is is backed up.
bool BacksUp(const Profile& values) {
  for (auto page = values.pages.cbegin(); page != values.pages.cend(); ++page)
    if (KeepsMissingFields(page.key())) return true;
  return false;
}

}  // namespace

std::variant<std::unique_ptr<RecordKeeper>, RecordRefusal> RecordKeeper::Choose(const RecordPlace& place,
                                                                                Purpose purpose) {
  auto keeper = std::make_unique<RecordKeeper>();
  const record::LocationChoice choice = record::ChooseLocation(
      place.sources, purpose == Purpose::Keep ? record::RecordPurpose::Keep : record::RecordPurpose::Consult);
  // This keeper has no store, no failure and expected_ false, so beforeWrite lets writes through
  // and finish returns the code unchanged.
  if (choice.turnedOff) return keeper;
  if (choice.error) {
    // A wrong --history is the command line's fault; a wrong setting or environment, a refused value.
    const ExitCode code = choice.source == record::LocationChoice::Source::CommandLine ? kExitUsage : kExitRefused;
    return RecordRefusal{code, choice.error->message};
  }
  if (!choice.location) {
    // A command that came to read a record has to say there is none: the failure set here makes
    // finish end a successful run with kExitNotRecorded.
    if (purpose != Purpose::Keep) keeper->failed(QStringLiteral("没有编程记录：请用 --history 指定"));
    return keeper;  // nowhere to keep one (tests)
  }
  const QString& timeout = place.timeout;
  const std::optional<int> seconds = record::TimeoutSeconds(timeout);
  if (!seconds)
    return RecordRefusal{kExitRefused, QStringLiteral("设置 %1 的值%2不对：应是 1 到 %3 的整数（秒）")
                                           .arg(QLatin1String(record::kTimeoutSetting), Quoted(timeout))
                                           .arg(record::kMaxTimeoutSeconds)};

  keeper->location_ = *choice.location;
  keeper->options_.timeoutSeconds = *seconds;
  keeper->options_.readOnly = purpose == Purpose::Look;
  keeper->options_.keyFile = place.keyFile;
  keeper->station_ = record::StationName(place.station);
  keeper->osUser_ = place.osUser;

  auto opened = record::OpenStore(*keeper->location_, keeper->options_);
  // Opening ends in one of three ways. Opened: store_ is set and expected_ becomes true.
  // Unavailable: no store and expected_ false, so writes go on. Another error: no store but
  // expected_ true, which makes outOfReach() true and refuses the writes that need a record.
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

// A keeper without a store gives null at once and leaves why and the kept failure as they were.
// Otherwise the first opening's options are reused, timeout and read-only mode included, with just
// tablesReady changed.
std::unique_ptr<record::Store> RecordKeeper::openForThread(QString* why, bool retrying) {
  if (!store_ || !location_) return nullptr;
  record::OpenOptions options = options_;
  options.tablesReady = true;  // by the keeper's own connection
  auto opened = record::OpenStore(*location_, options);
  if (auto* e = std::get_if<record::StoreError>(&opened)) {
    if (!retrying) failed(e->message);
    if (why) *why = e->message;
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
  if (failure_.isEmpty()) failure_ = message;
}

int RecordKeeper::finish(int code, QString* note) const {
  QString failure;
  {
    // Copied under the lock, since failed() may be called from another thread; the note is then
    // built without holding it.
    QMutexLocker lock(&mutex_);
    failure = failure_;
  }
  if (failure.isEmpty()) return code;
  *note = QStringLiteral("注意：编程记录没有保存：%1\n").arg(failure);
  // Not a fault of this run: a script on such a build would otherwise never see 0.
  if (unavailable_) return code;
  // With a failure kept, kExitOk becomes kExitNotRecorded, while a code such as kExitRefused
  // stays, so trouble with the record does not hide the run's own result.
  return code == kExitOk ? kExitNotRecorded : code;
}

std::optional<RecordRefusal> RefusalWithoutRecord(const QString& why, const QList<Profile>& writes, RecordUse use) {
  bool account = false, backup = false;
  // The needs add up over all writes: if one profile gives an account and another has a page to
  // back up, a single refusal names both. With allowReuse true and backup false neither flag can
  // be set.
  for (const Profile& values : writes) {
    account = account || (!use.allowReuse && GivesAccount(values));
    backup = backup || (use.backup && BacksUp(values));
  }
  if (!account && !backup) return std::nullopt;
  return NeedsRecord(why, account, backup, use.inWindow);
}

// recorder_ is handed *this as its access to the store and the keeper, so store_ and keeper_ are
// declared before it and are set when it is built. The keeper is held by reference and must
// outlive this object; the device is captured by copy.
PortRecord::PortRecord(RecordKeeper& keeper, record::Store* store, const QString& port,
                       const record::Device& device, Options options)
    : keeper_(keeper),
      store_(store),
      options_(options),
      recorder_(*this, keeper.station(), keeper.osUser(), port, [device] { return device; }) {}

std::optional<RecordRefusal> PortRecord::beforeWrite(const Profile& values) const {
  // Asks expected() and not outOfReach(): a port's own connection can fail while the keeper's
  // store is open, and then store_ is null here although the keeper has one.
  if (store_ || !keeper_.expected()) return std::nullopt;
  return RefusalWithoutRecord(keeper_.failure(), {values}, options_);
}

RecordRefusal PortRecord::backupNotStored() const {
  return {kExitNotRecorded, QStringLiteral("写入前的备份没有存入编程记录（%1），未写入：").arg(keeper_.failure()) +
                                MendOrTurnOff(options_.inWindow, QStringLiteral("加 --no-backup 不读取备份直接写入"))};
}

RecordRefusal PortRecord::claimRefused(const record::ClaimRefusal& refusal) const {
  const QString& account = refusal.account;
  const record::Claim& h = refusal.holder;
  switch (refusal.why) {
    case record::ClaimRefusal::Why::OutOfReach: return NeedsRecord(refusal.error, true, false, options_.inWindow);
    case record::ClaimRefusal::Why::Verified:
      // The window has no --allow-reuse to offer.
      return {kExitRefused,
              QStringLiteral("账号 %1 已写入另一台对讲机（工位 %2，串口 %3，%4），未写入：同一账号在服务器上会冲突")
                      .arg(account, h.station, h.port, Shown(h.time)) +
                  (options_.inWindow ? QString() : QStringLiteral("；确需重复使用请加 --allow-reuse"))};
    case record::ClaimRefusal::Why::Pending: {
      QString when = Shown(h.time);
      if (refusal.holderRunning) when += QStringLiteral("；写入它的进程 %1 仍在运行").arg(h.pid);
      return {kExitRefused,
              QStringLiteral("账号 %1 在工位 %2 串口 %3 上的写入没有校验（%4），不知道那台对讲机是否已写入，未写入：")
                      .arg(account, h.station, h.port, when) +
                  (options_.inWindow ? QStringLiteral("请先读取那台对讲机，确认它的账号")
                                     : QStringLiteral("请在那台对讲机上用 pocwriter-cli verify 确认；那台对讲机已不在时，"
                                                      "用 pocwriter-cli release --account %1 撤销登记；确需重复使用请加 "
                                                      "--allow-reuse")
                                           .arg(account))};
    }
    case record::ClaimRefusal::Why::Contended: break;
  }
  return {kExitRefused, QStringLiteral("账号 %1 的登记一再被别的工位改动，未写入：请稍后再试").arg(account)};
}

QStringList PortRecord::settleFromRead(const QString& heldAccount) {
  QStringList said;
  // When held is set, the account just read confirms the claim and the line names heldAccount;
  // otherwise the line names the claim's own account, whose registration was withdrawn.
  for (const record::SettledClaim& s : recorder_.settleFromRead(heldAccount)) {
    const record::Claim& c = s.claim;
    const QString where = QStringLiteral("工位 %1 串口 %2，%3").arg(c.station, c.port, Shown(c.time));
    said << (s.held ? QStringLiteral("编程记录：账号 %1 在这台对讲机上，已登记为这台对讲机的账号（此前在%2写入，没有校验）")
                          .arg(heldAccount, where)
                    : QStringLiteral("编程记录：这台对讲机上没有账号 %1，已撤销它的登记（此前在%2写入，没有校验）")
                          .arg(c.account, where));
  }
  return said;
}

}  // namespace pw::programming
