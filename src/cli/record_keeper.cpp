#include "cli/record_keeper.h"

#include <QCoreApplication>
#include <QUuid>

#include "record/entry_from_page.h"
#include "record/location_choice.h"
#include "record/os_user.h"

namespace pw::cli {

std::variant<std::unique_ptr<RecordKeeper>, RecordRefusal> RecordKeeper::Choose(const CommandLine& cl, Io& io,
                                                                                Purpose purpose) {
  auto keeper = std::make_unique<RecordKeeper>();
  record::LocationSources sources;
  sources.commandLine = cl.historyUrl;
  sources.environment = io.environment(QLatin1String(record::kUrlEnvironment));
  sources.setting = io.recordSetting(QLatin1String(record::kUrlSetting));
  sources.enabled = io.recordSetting(QLatin1String(record::kEnabledSetting));
  sources.defaultPath = io.defaultRecordPath();
  const record::LocationChoice choice = record::ChooseLocation(
      sources, purpose == Purpose::Keep ? record::RecordPurpose::Keep : record::RecordPurpose::Consult);
  if (choice.turnedOff) return keeper;
  if (choice.error) {
    // A wrong --history is the command line's fault; a wrong setting or environment, a refused value.
    const ExitCode code = choice.source == record::LocationChoice::Source::CommandLine ? kExitUsage : kExitRefused;
    return RecordRefusal{code, choice.error->message};
  }
  if (!choice.location) {
    if (purpose == Purpose::Consult) keeper->failed(QStringLiteral("没有编程记录：请用 --history 指定"));
    return keeper;  // nowhere to keep one (tests)
  }

  keeper->location_ = *choice.location;
  keeper->station_ = record::StationName(io.recordSetting(QLatin1String(record::kStationSetting)));
  keeper->osUser_ = io.environment(QStringLiteral("USER"));
  if (keeper->osUser_.isEmpty()) keeper->osUser_ = io.environment(QStringLiteral("USERNAME"));
  if (keeper->osUser_.isEmpty()) keeper->osUser_ = record::OsUserName();

  auto opened = record::OpenStore(*keeper->location_);
  if (auto* e = std::get_if<record::StoreError>(&opened)) {
    keeper->failed(e->message);
    keeper->unavailable_ = e->kind == record::StoreError::Kind::Unavailable;
    keeper->location_.reset();
  } else {
    keeper->store_ = std::move(std::get<std::unique_ptr<record::Store>>(opened));
  }
  return keeper;
}

std::unique_ptr<record::Store> RecordKeeper::openForThread() {
  if (!store_ || !location_) return nullptr;
  auto opened = record::OpenStore(*location_);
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
  if (failure_.isEmpty()) failure_ = message;
}

int RecordKeeper::finish(Io& io, int code) {
  QString failure;
  {
    QMutexLocker lock(&mutex_);
    failure = failure_;
  }
  if (failure.isEmpty()) return code;
  io.err(QStringLiteral("注意：编程记录没有保存：%1\n").arg(failure));
  // Not a fault of this run: a script on such a build would otherwise never see 0.
  if (unavailable_) return code;
  return code == kExitOk ? kExitNotRecorded : code;
}

record::Outcome RecordOutcome(ExitCode code, Direction direction) {
  switch (code) {
    case kExitOk: return direction == Direction::Write ? record::Outcome::Verified : record::Outcome::Read;
    case kExitRefused: return record::Outcome::Refused;
    case kExitUnverified: return record::Outcome::Unverified;
    case kExitInterrupted: return record::Outcome::Interrupted;
    default: return record::Outcome::Failed;
  }
}

PortRecord::PortRecord(RecordKeeper& keeper, record::Store* store, const QString& port,
                       const record::Device& device, Options options)
    : keeper_(keeper), store_(store), port_(port), device_(device), options_(options) {}

void PortRecord::exchanged(Page page, record::Kind kind, record::Outcome outcome, const QString& message,
                           const FieldMap& values) {
  if (!store_) return;
  const record::Origin origin{QDateTime::currentDateTimeUtc(), keeper_.station(), keeper_.osUser(), port_, device_};
  record::Entry e = record::MakeEntry(origin, PageName(page), kind, outcome, message, values);
  if (auto error = store_->append(e)) keeper_.failed(error->message);
}

std::optional<QString> PortRecord::claim(const QString& account, bool radioHoldsIt) {
  claimedAccount_.clear();
  if (!store_ || account.isEmpty()) return std::nullopt;
  record::Claim c{account,
                  keeper_.station(),
                  port_,
                  device_,
                  QDateTime::currentDateTimeUtc(),
                  QUuid::createUuid().toString(QUuid::WithoutBraces),
                  record::ClaimState::Pending,
                  QCoreApplication::applicationPid()};
  const auto mode =
      radioHoldsIt || options_.allowReuse ? record::ClaimMode::Reassign : record::ClaimMode::Free;
  auto answer = store_->claim(c, mode);
  if (auto* e = std::get_if<record::StoreError>(&answer)) {
    // Nothing to decide with: the write goes on as it would without a record.
    keeper_.failed(e->message);
    return std::nullopt;
  }
  const record::ClaimAnswer& a = std::get<record::ClaimAnswer>(answer);
  if (!a.granted) {
    const record::Claim& h = a.holder;
    return QStringLiteral("账号 %1 已写入另一台对讲机（工位 %2，串口 %3，%4），未写入：同一账号在服务器上会冲突；"
                          "确需重复使用请加 --allow-reuse")
        .arg(account, h.station, h.port, h.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  }
  claimedAccount_ = account;
  claimToken_ = c.token;
  return std::nullopt;
}

void PortRecord::settle(ExitCode code, const QString& heldAccount) {
  if (claimedAccount_.isEmpty()) return;
  const QString written = claimedAccount_;
  claimedAccount_.clear();
  // Written and verified, or perhaps written: the radio may hold the account.
  if (code != kExitOk && code != kExitUnverified) {
    if (auto error = store_->release(written, claimToken_)) keeper_.failed(error->message);
    return;
  }
  if (code != kExitOk) return;  // perhaps written: the claim stays pending
  auto confirmed = store_->confirm(written, claimToken_);
  if (auto* e = std::get_if<record::StoreError>(&confirmed)) keeper_.failed(e->message);
  if (heldAccount.isEmpty() || heldAccount == written) return;
  // Asked by claiming it: the answer names the holder, and a free account is let go again.
  record::Claim probe{heldAccount, keeper_.station(), port_, device_, QDateTime::currentDateTimeUtc(),
                      QUuid::createUuid().toString(QUuid::WithoutBraces)};
  auto answer = store_->claim(probe, record::ClaimMode::Free);
  if (auto* e = std::get_if<record::StoreError>(&answer)) {
    keeper_.failed(e->message);
    return;
  }
  const record::ClaimAnswer& a = std::get<record::ClaimAnswer>(answer);
  const bool ours = a.granted || (a.holder.station == keeper_.station() && a.holder.port == port_ &&
                                  a.holder.device == device_);
  if (ours)
    if (auto error = store_->release(heldAccount, a.holder.token)) keeper_.failed(error->message);
}

}  // namespace pw::cli
