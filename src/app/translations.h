#pragma once
// The toolkit speaks Chinese too: message box buttons, edit context menus.

class QCoreApplication;

namespace pw::app {

// Loads Qt's own zh_CN translations when they are installed; without them the
// toolkit's texts stay as they are.
void InstallChineseTranslations(QCoreApplication& app);

}  // namespace pw::app
