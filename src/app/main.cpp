// Start-up: the application titled "写码", its six windows, the main one shown.
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <cstdio>
#include <memory>

#include "app/app_identity.h"
#include "app/app_resources.h"
#include "app/app_windows.h"
#include "windows/message_box_sink.h"
#include "host/ports/port_source.h"
#include "host/settings.h"
#include "app/start_options.h"
#include "app/translations.h"
#include "link/serial_link.h"
#include "sim/pty_radio.h"

namespace {

QStringList Arguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Help, version and a mistaken command line are answered on the console,
  // without a display: QApplication would abort where there is none.
  if (pw::app::AnsweredWithoutWindows(Arguments(argc, argv))) {
    QCoreApplication console(argc, argv);
    pw::app::SetApplicationIdentity();
    pw::app::InstallChineseTranslations(console);
    pw::app::ParseStartOptions(QCoreApplication::arguments());
    return 0;
  }

  QApplication app(argc, argv);
  // The application's title "写码" is the main window's caption, not the
  // application name: the desktop needs an ASCII name for the window class.
  // Not the display name either: Qt appends that to every window's caption, and
  // the settings windows keep captions of their own.
  pw::app::SetApplicationIdentity();
  QApplication::setWindowIcon(pw::app::AppIcon());
  pw::app::InstallChineseTranslations(app);

  const pw::app::StartOptions options = pw::app::ParseStartOptions(QApplication::arguments());

  pw::host::PortOptions portOptions;
  portOptions.extra = options.extraPorts;
  std::unique_ptr<pw::sim::PtyRadio> demoRadio;
  if (options.demo) {
    demoRadio = std::make_unique<pw::sim::PtyRadio>();
    QString error;
    if (demoRadio->start(&error)) {
      portOptions.first.append(demoRadio->devicePath());
    } else {
      std::fprintf(stderr, "%s\n",
                   qPrintable(QStringLiteral("无法启动模拟对讲机：%1").arg(error)));
      demoRadio.reset();
    }
  }

  pw::SerialLink link;
  pw::MessageBoxSink messages;
  const std::unique_ptr<pw::host::PortSource> ports = pw::host::CreateSystemPortSource(portOptions);
  const QSettings settings(QLatin1String(pw::host::kOrganizationName),
                           QLatin1String(pw::host::kApplicationName));

  pw::AppServices services;
  services.link = &link;
  services.messages = &messages;
  services.ports = ports.get();
  services.settings = &settings;
  services.programDir = QDir::toNativeSeparators(QApplication::applicationDirPath());
  const pw::AppWindows windows = pw::CreateWindows(services);

  pw::app::ShowApplicationTitle(*windows.Form1);
  windows.Form1->show();
  return app.exec();
}
