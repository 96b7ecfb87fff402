#pragma once
#include <memory>

#include "windows/page_dialog.h"
#include "pages/dealer/dealer_region.h"

namespace Ui {
class TForm2;
}

namespace pw {

// The dealer password window: changes the password stored in the radio.
class TForm2 : public PageDialog {
  Q_OBJECT
 public:
  explicit TForm2(const PageContext& context, QWidget* parent = nullptr);
  ~TForm2() override;

 protected:
  void FormShow() override;
  void SetFonts() override;

 private slots:
  void Button1Click();
  void Button2Click();

 private:
  void FormCreate();
  dealer::DealerValues values() const;

  std::unique_ptr<Ui::TForm2> ui_;
};

}  // namespace pw
