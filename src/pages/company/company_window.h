#pragma once
#include <QDialog>
#include <functional>

namespace pw {

// The company name window: saves its text to image/1.txt beside the program and
// gives it to the main window as its caption.
class TForm3 : public QDialog {
  Q_OBJECT
 public:
  TForm3(std::function<void(const QString&)> setMainCaption, const QString& programDir,
         QWidget* parent = nullptr);

 private:
  std::function<void(const QString&)> setMainCaption_;
  QString programDir_;
};

}  // namespace pw
