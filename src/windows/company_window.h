#pragma once
#include "windows/dressed_dialog.h"
#include <functional>
#include <memory>

#include "link/messages.h"

namespace Ui {
class TForm3;
}

namespace pw {

// The company name window: saves its text to image/1.txt beside the program and
// gives it to the main window as its caption.
class TForm3 : public DressedDialog {
  Q_OBJECT
 public:
  TForm3(std::function<void(const QString&)> setMainCaption, const QString& programDir,
         QWidget* parent = nullptr);
  ~TForm3() override;

  // Where refusals go; without one, the program's message box over this window.
  void setMessageSink(MessageSink* messages) { messages_ = messages; }

 protected:
  void showEvent(QShowEvent* event) override;
  void SetFonts() override;

 private slots:
  void Button1Click();
  void Button2Click();

 private:
  void FormShow();
  void tell(const QString& text);

  std::unique_ptr<Ui::TForm3> ui_;
  std::function<void(const QString&)> setMainCaption_;
  QString programDir_;
  MessageSink* messages_ = nullptr;
};

}  // namespace pw
