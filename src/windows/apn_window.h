#pragma once
#include <memory>

#include "pages/apn/apn_region.h"
#include "windows/page_dialog.h"

namespace Ui {
class TForm4;
}

namespace pw {

// The APN window: writes, verifies and reads the APN name and password.
class TForm4 : public PageDialog {
  Q_OBJECT
 public:
  explicit TForm4(const PageContext& context, QWidget* parent = nullptr);
  ~TForm4() override;

 protected:
  void FormShow() override;
  void SetFonts() override;

 private slots:
  void Button1Click();
  void Button2Click();

 private:
  void FormCreate();
  apn::ApnValues values() const;
  void applyRead(const apn::ApnDisplay& display);

  std::unique_ptr<Ui::TForm4> ui_;
};

}  // namespace pw
