#include "app/start.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <cstdio>
#include <memory>

#include "app/after_first_paint.h"
#include "app/app_identity.h"
#include "app/app_resources.h"
#include "app/app_windows.h"
#include "app/start_options.h"
#include "app/start_order.h"
#include "app/translations.h"
#include "host/ports/deferred_port_source.h"
#include "host/settings.h"
#include "link/serial_link.h"
#include "programming/run/plan_order.h"
#include "record/location_choice.h"
#include "record/os_user.h"
#include "sim/pty_radio.h"
#include "windows/history_query.h"
#include "windows/message_box_sink.h"
#include "windows/window_record.h"

namespace pw::app {

int RunPocwriter(QApplication& app, const std::function<void(QWidget*)>& shown) {
  // The application's title "写码" is the main window's caption, not the
  // application name: the desktop needs an ASCII name for the window class.
  // Not the display name either: Qt appends that to every window's caption, and
  // the settings windows keep captions of their own.
  SetApplicationIdentity();
  QApplication::setWindowIcon(AppIcon());
  InstallChineseTranslations(app);

  const StartOptions options = ParseStartOptions(QApplication::arguments());

  host::PortOptions portOptions;
  portOptions.extra = options.extraPorts;
  std::unique_ptr<sim::PtyRadio> demoRadio;
  if (options.demo) {
    demoRadio = std::make_unique<sim::PtyRadio>();
    QString error;
    if (demoRadio->start(&error)) {
      portOptions.first.append(demoRadio->devicePath());
    } else {
      std::fprintf(stderr, "%s\n",
                   qPrintable(QStringLiteral("无法启动模拟对讲机：%1").arg(error)));
      demoRadio.reset();
    }
  }

  SerialLink link;
  MessageBoxSink messages;
  // The ports are listed once the main window is on screen.
  const auto ports = std::make_unique<host::DeferredPortSource>(host::CreateSystemPortSource(portOptions));
  const QSettings settings{QLatin1String(host::kOrganizationName), QLatin1String(host::kApplicationName)};
  link.setTiming(host::LinkTiming(settings));

  AppServices services;
  services.link = &link;
  services.messages = &messages;
  services.ports = ports.get();
  services.settings = &settings;
  services.programDir = QDir::toNativeSeparators(QApplication::applicationDirPath());
  // Nothing is opened here: the record at the first exchange, for the history window when it is shown.
  const std::unique_ptr<WindowRecord> record = WindowRecord::FromSettings(settings, messages);
  services.record = record.get();
  services.history = HistoryOpenerFromSettings(settings);
  // The window "批量编程" keeps the record the command line's batch keeps,
  // where the settings name it; each port gets a serial link of its own.
  services.orders = [&settings](const station::OrderRequest& request, QString* error) {
    programming::RecordPlace place;
    place.sources = record::SourcesFrom(settings);
    place.timeout = settings.value(QLatin1String(record::kTimeoutSetting)).toString();
    place.station = settings.value(QLatin1String(record::kStationSetting)).toString();
    place.osUser = record::OsUserName();
    return programming::PrepareOrder(request, place, [](const QString&) { return std::make_unique<SerialLink>(); }, error);
  };
  services.timing = host::LinkTiming(settings);
  const AppWindows windows = CreateWindows(services);

  ShowApplicationTitle(*windows.Form1);
  AfterFirstPaint(windows.Form1.get(), [&ports, &windows, &options] {
    ports->release();
    // After the port list is filled: the window offers the main window's ports.
    OpenStartOrder(*windows.Form1, options);
  });
  windows.Form1->show();
  if (shown) shown(windows.Form1.get());
  return app.exec();
}

}  // namespace pw::app

