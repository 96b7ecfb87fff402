#pragma once
// The toolkit speaks Chinese too: message box buttons, edit context menus, the
// file dialogs' texts, and dates and sizes wherever Qt writes them.

class QCoreApplication;
class QObject;

namespace pw::app {

// Makes Chinese (China) the default locale, loads Qt's own zh_CN translations
// when they are installed (without them the toolkit's texts stay as they are)
// and the few words they lack, and, in a program with windows, has Qt's own
// file dialogs write dates and sizes in Chinese. What is installed belongs to
// the returned object: deleting it takes the translations back.
QObject* InstallChineseTranslations(QCoreApplication& app);

}  // namespace pw::app
