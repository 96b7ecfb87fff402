#include "app/translations.h"

#include <QApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "windows/csv_save_dialog.h"

namespace pw::app {
namespace {

// Words Qt 6 asks for under a context its zh_CN translations do not have yet:
// the file dialogs' type column said "Folder" (on Windows "File Folder").
class MissingWords : public QTranslator {
 public:
  using QTranslator::QTranslator;

  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return QString();
    static const struct {
      const char* english;
      const char* chinese;
    } words[] = {{"Folder", "文件夹"}, {"File Folder", "文件夹"}, {"Drive", "驱动器"},
                 {"File", "文件"},     {"%1 File", "%1 文件"},     {"Shortcut", "快捷方式"},
                 {"Alias", "替身"},    {"Unknown", "未知"}};
    for (const auto& w : words)
      if (qstrcmp(sourceText, w.english) == 0) return QString::fromUtf8(w.chinese);
    return QString();
  }
};

// Qt's own file dialog, however it was opened, gets its dates and sizes in
// Chinese when it is first shown; a native one has no views to change.
class FileDialogsInChinese : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QFileDialog*>(watched)) ShowDatesAndSizesInChinese(*dialog);
    return false;
  }
};

}  // namespace

QObject* InstallChineseTranslations(QCoreApplication& app) {
  // Dates, sizes and file types where Qt asks the default locale.
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  auto* installed = new QObject(&app);
  auto* qtbase = new QTranslator(installed);
  if (qtbase->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qtbase);
  else
    delete qtbase;
  // Installed last, asked first; it answers only what qtbase lacks.
  QCoreApplication::installTranslator(new MissingWords(installed));
  if (qobject_cast<QApplication*>(&app)) app.installEventFilter(new FileDialogsInChinese(installed));
  return installed;
}

}  // namespace pw::app
