#include "app/start.h"

#include <QApplication>
#include <QSettings>
#include <cstdio>
#include <memory>

#include "app/after_first_paint.h"
#include "app/app_identity.h"
#include "app/app_resources.h"
#include "app/app_windows.h"
#include "app/program_services.h"
#include "app/start_options.h"
#include "app/start_order.h"
#include "app/translations.h"
#include "host/settings.h"
#include "sim/pty_radio.h"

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

  const QSettings settings{QLatin1String(host::kOrganizationName), QLatin1String(host::kApplicationName)};
  ProgramServices parts(settings, portOptions);
  const AppWindows windows = CreateWindows(parts.services());

  ShowApplicationTitle(*windows.Form1);
  AfterFirstPaint(windows.Form1.get(), [&parts, &windows, &options] {
    parts.afterFirstPaint();
    // After the port list is filled: the window offers the main window's ports.
    OpenStartOrder(*windows.Form1, options);
  });
  windows.Form1->show();
  if (shown) shown(windows.Form1.get());
  return app.exec();
}

}  // namespace pw::app

