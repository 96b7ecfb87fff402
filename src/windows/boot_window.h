#pragma once
#include <memory>

#include "pages/boot/boot_region.h"
#include "windows/page_dialog.h"

namespace Ui {
class TForm6;
}

namespace pw {

// The boot message window: writes, verifies and reads the two boot messages.
class TForm6 : public PageDialog {
  Q_OBJECT
 public:
  explicit TForm6(const PageContext& context, QWidget* parent = nullptr);
  ~TForm6() override;

 protected:
  void FormShow() override;
  void SetFonts() override;

 private slots:
  void Button1Click();
  void Button2Click();

 private:
  boot::BootValues values() const;
  void applyRead(const boot::BootDisplay& display);

  std::unique_ptr<Ui::TForm6> ui_;
};

}  // namespace pw
