#pragma once
#include <memory>

#include "windows/page_dialog.h"
#include "pages/gps/gps_region.h"

namespace Ui {
class TForm5;
}

namespace pw {

// The GPS window: writes, verifies and reads the GPS server address and port,
// the device ID and the terminal ID.
class TForm5 : public PageDialog {
  Q_OBJECT
 public:
  explicit TForm5(const PageContext& context, QWidget* parent = nullptr);
  ~TForm5() override;

 protected:
  void FormShow() override;
  void SetFonts() override;

 private slots:
  void Button1Click();
  void Button2Click();

 private:
  void FormCreate();
  gps::GpsValues values() const;
  void applyRead(const gps::GpsDisplay& display);

  std::unique_ptr<Ui::TForm5> ui_;
};

}  // namespace pw
