#pragma once
// Where the windows' file choosers open, as Windows programs do: in the
// user's Documents folder at first, then in the folder a file was last
// chosen or saved in, remembered in the settings (files/lastFolder) from one
// run to the next.

#include <QString>

class QSettings;

namespace pw {

inline constexpr char kLastFolderSetting[] = "files/lastFolder";

class FileFolder {
 public:
  // Without settings nothing is remembered beyond this object.
  explicit FileFolder(const QSettings* settings = nullptr) : settings_(settings) {}

  // The folder to open in; an existing one.
  QString start() const;
  // A file was chosen or saved at `path`: its folder is where the next chooser opens.
  void chosen(const QString& path);

 private:
  const QSettings* settings_;
  QString last_;
};

}  // namespace pw
