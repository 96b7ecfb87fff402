#pragma once
// Who the program is to the desktop, and what the user reads.
//
// The desktop knows it as "pocwriter": the window class (X11 takes it from the
// application name), the Wayland application id and the desktop entry's name
// must be ASCII, or desktop entries do not match and task bars do not group.
// The user reads "写码": the main window's caption (empty as designed) used to
// show the application name; it now shows the title itself. Every other
// caption is its window's own.

#include <QString>

class QWidget;

namespace pw::app {

inline constexpr char kDesktopName[] = "pocwriter";

// Before any window exists: name, version, desktop file name.
void SetApplicationIdentity();

// The application title "写码" on a main window whose caption is empty.
void ShowApplicationTitle(QWidget& mainWindow);

}  // namespace pw::app
