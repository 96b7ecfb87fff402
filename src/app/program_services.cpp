#include "app/program_services.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

#include "app/record_driver.h"
#include "host/settings.h"
#include "programming/run/plan_order.h"
#include "record/location_choice.h"
#include "record/os_user.h"
#include "windows/history_query.h"

namespace pw::app {

ProgramServices::ProgramServices(const QSettings& settings, const host::PortOptions& ports)
    : settings_(settings),
      ports_(std::make_unique<host::DeferredPortSource>(host::CreateSystemPortSource(ports))),
      // Nothing is opened here: the record at the first exchange, for the history window when it is shown.
      record_(WindowRecord::FromSettings(settings, messages_)) {
  link_.setTiming(host::LinkTiming(settings));
  services_.link = &link_;
  services_.messages = &messages_;
  services_.ports = ports_.get();
  services_.settings = &settings;
  services_.programDir = QDir::toNativeSeparators(QApplication::applicationDirPath());
  services_.record = record_.get();
  services_.history = HistoryOpenerFromSettings(settings);
  // The window "批量编程" keeps the record the command line's batch keeps,
  // where the settings name it; each port gets a serial link of its own.
  services_.orders = [&settings](const station::OrderRequest& request, QString* error) {
    programming::RecordPlace place;
    place.sources = record::SourcesFrom(settings);
    place.timeout = settings.value(QLatin1String(record::kTimeoutSetting)).toString();
    place.station = settings.value(QLatin1String(record::kStationSetting)).toString();
    place.osUser = record::OsUserName();
    return programming::PrepareOrder(request, place, [](const QString&) { return std::make_unique<SerialLink>(); },
                                     error);
  };
  services_.timing = host::LinkTiming(settings);
}

ProgramServices::~ProgramServices() = default;

void ProgramServices::afterFirstPaint() {
  ports_->release();
  if (record_->keeping()) LoadRecordDriver(settings_);
}

}  // namespace pw::app
