#include "windows/file_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace pw {

QString FileFolder::start() const {
  const QString remembered =
      settings_ ? settings_->value(QLatin1String(kLastFolderSetting)).toString() : last_;
  if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
  // Not the working folder: started from its shortcut, the program works in
  // its installation folder, where no dealer keeps a plan.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QDir(documents).exists() ? documents : QDir::homePath();
}

void FileFolder::chosen(const QString& path) {
  const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
  last_ = folder;
  if (!settings_) return;
  // The windows are given the settings read-only; the same store, written
  // through a second object, is what they read.
  QSettings writable(settings_->fileName(), settings_->format());
  writable.setValue(QLatin1String(kLastFolderSetting), folder);
}

}  // namespace pw
