#include "windows/window_record.h"

#include "record/os_user.h"
#include "record/port_device.h"

namespace pw {

// Both arguments are captured by value, so the opener can run long after the caller's own are
// gone. An error in the choice is returned ahead of the missing location, and nothing is opened
// until the call.
StoreOpener OpenerFor(const record::LocationChoice& choice, const record::OpenOptions& options) {
  return [choice, options]() -> record::Result<std::unique_ptr<record::Store>> {
    if (choice.error) return *choice.error;
    if (!choice.location)
      return record::StoreError{record::StoreError::Kind::CannotOpen, QStringLiteral("没有指定编程记录的位置")};
    return record::OpenStore(*choice.location, options);
  };
}

WindowRecord::WindowRecord(const Options& options, StoreOpener open, MessageSink& notices, QObject* parent)
    : QObject(parent),
      options_(options),
      open_(std::move(open)),
      notices_(notices),
      deviceOf_([](const QString& port) { return record::DeviceOfPort(port); }) {}

WindowRecord::~WindowRecord() = default;

std::unique_ptr<WindowRecord> WindowRecord::FromSettings(const QSettings& settings, MessageSink& notices) {
  const record::LocationChoice choice =
      record::ChooseLocation(record::SourcesFrom(settings), record::RecordPurpose::Keep);

  Options options;
  options.enabled = !choice.turnedOff;
  options.backupBeforeWrite = record::SettingSwitch(settings.value(record::kBackupBeforeWriteSetting).toString(), false);
  options.station = record::StationName(settings.value(record::kStationSetting).toString());
  options.osUser = record::OsUserName();
  record::OpenOptions open;
  const QString timeout = settings.value(record::kTimeoutSetting).toString();
  if (const auto seconds = record::TimeoutSeconds(timeout)) {
    open.timeoutSeconds = *seconds;
  } else {
    // The windows refuse nothing: the default serves, and the user hears why.
    options.settingNotice = QStringLiteral("设置 %1 的值“%2”不对（应是 1 到 %3 的整数），按 %4 秒计")
                                .arg(QLatin1String(record::kTimeoutSetting), timeout.left(32))
                                .arg(record::kMaxTimeoutSeconds)
                                .arg(record::kDefaultTimeoutSeconds);
  }
  return std::make_unique<WindowRecord>(options, OpenerFor(choice, open), notices);
}

record::Store* WindowRecord::store() {
  if (!options_.enabled) return nullptr;
  if (!store_) {
    // A record that could not be opened is not tried again in this run: a
    // server that does not answer would hold every exchange for its timeout.
    if (openFailed_) return nullptr;
    // Calling an empty std::function would throw, so having no opener counts as an unavailable
    // store and takes the same failure path.
    auto opened = open_ ? open_() : record::Result<std::unique_ptr<record::Store>>(record::StoreError{
                                                 record::StoreError::Kind::Unavailable, QString()});
    if (auto* error = std::get_if<record::StoreError>(&opened)) {
      openFailed_ = true;
      failed(error->message);
      return nullptr;
    }
    store_ = std::move(std::get<std::unique_ptr<record::Store>>(opened));
    // Reached once at most, because store_ stays set from here on.
    if (!options_.settingNotice.isEmpty()) notices_.show(options_.settingNotice);
  }
  return store_.get();
}

record::PortRecorder WindowRecord::on(const QString& port) {
  // Looked up now, before the exchange: a cable pulled during it has gone
  // from the system by the time its entry is written.
  const record::Device device = deviceOf_ ? deviceOf_(port) : record::Device{};
  return record::PortRecorder(*this, options_.station, options_.osUser, port, [device] { return device; });
}

void WindowRecord::add(const QString& page, record::Kind kind, record::Outcome outcome, const QString& message,
                       const record::Values& values, const QString& port) {
  on(port).add(page, kind, outcome, message, values, true);
}

void WindowRecord::failed(const QString& why) {
  // The first non-empty reason stays; later failures neither replace it nor show a second notice.
  if (failure_.isEmpty()) failure_ = why;
  if (told_) return;
  told_ = true;
  const QString notice = RecordNotKeptMessage(why);
  // Said with the notice of a record that would not open; an opened one has said it already.
  const bool withSetting = !store_ && !options_.settingNotice.isEmpty();
  notices_.show(withSetting ? notice + QLatin1Char('\n') + options_.settingNotice : notice);
}

QString RecordNotKeptMessage(const QString& why) {
  return QStringLiteral("编程记录没有保存：%1\n对讲机的写入和读取照常进行，不受影响；本次运行中不再提示。").arg(why);
}

}  // namespace pw
