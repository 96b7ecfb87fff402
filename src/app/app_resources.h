#pragma once
// The program's own resources (icon, factory settings), compiled into pw_app.

#include <QIcon>

namespace pw::app {

// Safe to call any number of times.
void LoadAppResources();

// The 32x32 window icon.
QIcon AppIcon();

}  // namespace pw::app
