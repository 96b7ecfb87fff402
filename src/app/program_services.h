#pragma once
// What pocwriter's windows stand on, made as the program makes them: the
// serial link, the message boxes, the system's ports (listed once the main
// window is on screen), the record and the orders the settings name. The
// program and the tests that run its windows on a real COM port build them
// here alike.

#include <memory>

#include "app/app_windows.h"
#include "host/ports/deferred_port_source.h"
#include "link/serial_link.h"
#include "windows/message_box_sink.h"

class QSettings;

namespace pw::app {

class ProgramServices {
 public:
  // `settings` outlives this.
  ProgramServices(const QSettings& settings, const host::PortOptions& ports);
  ~ProgramServices();
  ProgramServices(const ProgramServices&) = delete;
  ProgramServices& operator=(const ProgramServices&) = delete;

  const AppServices& services() const { return services_; }

  // Once the main window is painted: the ports are listed, and the record's
  // SQL driver is loaded, before any exchange rather than in the middle of
  // the first one.
  void afterFirstPaint();

 private:
  const QSettings& settings_;
  SerialLink link_;
  MessageBoxSink messages_;
  std::unique_ptr<host::DeferredPortSource> ports_;
  std::unique_ptr<WindowRecord> record_;
  AppServices services_;
};

}  // namespace pw::app
