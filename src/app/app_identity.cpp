/*
 * Sets the names and version Qt reports for the whole application, and gives a main window its
 * title only while its caption is still empty.
 */
#include "app/app_identity.h"

#include <QGuiApplication>
#include <QWidget>

#include "pocwriter_version.h"
#include "windows/message_box_sink.h"

namespace pw::app {

void SetApplicationIdentity() {
  QCoreApplication::setApplicationName(QLatin1String(kDesktopName));
  QCoreApplication::setApplicationVersion(QStringLiteral(POCWRITER_VERSION));
  QGuiApplication::setDesktopFileName(QLatin1String(kDesktopName));
}

void ShowApplicationTitle(QWidget& mainWindow) {
  if (mainWindow.windowTitle().isEmpty()) mainWindow.setWindowTitle(kMessageTitle);
}

}  // namespace pw::app
