#include "windows/gps_window.h"

#include "windows/background.h"
#include "windows/enter_key.h"
#include "windows/fonts.h"
#include "windows/key_filter.h"
#include "windows/placement.h"

#include <QShowEvent>

#include "pages/gps/gps_description.h"
#include "pages/gps/gps_input.h"
#include "ui_tform5.h"

namespace pw {

TForm5::TForm5(const PageContext& context, QWidget* parent)
    : PageDialog(context, parent), ui_(std::make_unique<Ui::TForm5>()) {
  ui_->setupUi(this);
  PressButtonsOnEnter(this);
  KeepOnScreen(this);
  new KeyFilter(ui_->t9, gps::AddressKey, ui_->t10);
  new KeyFilter(ui_->t10, gps::PortKey, ui_->t11);
  // The device ID and the terminal ID accept keys by the same rule.
  new KeyFilter(ui_->t11, gps::IdKey);
  new KeyFilter(ui_->t12, gps::IdKey);
  connect(ui_->Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
  setExchangeButtons({ui_->Button1, ui_->Button2});
  FormCreate();
}

TForm5::~TForm5() = default;

void TForm5::SetFonts() {
  setFont(SansFont(11));
  SetFont({ui_->Label11, ui_->Label13, ui_->Label16, ui_->Label1}, SongFont(21));
  SetFont({ui_->t9, ui_->t10, ui_->t11, ui_->t12, ui_->Button1, ui_->Button2}, SongFont(19));
}

void TForm5::FormCreate() { PaintBackground(this); }

void TForm5::FormShow() {
  ui_->t9->clear();
  ui_->t10->clear();
  ui_->t11->clear();
  ui_->t12->clear();
}

gps::GpsValues TForm5::values() const {
  // Matched to GpsValues by position, so a swap of two texts would still compile. t9 to t12 are
  // address, port, device ID and terminal ID, as in applyRead.
  return {dealerPassword(), ui_->t9->text(), ui_->t10->text(), ui_->t11->text(), ui_->t12->text()};
}

void TForm5::applyRead(const gps::GpsDisplay& display) {
  ui_->t9->setText(display.address);
  ui_->t10->setText(display.port);
  ui_->t11->setText(display.deviceId);
  ui_->t12->setText(display.terminalId);
}

void TForm5::Button1Click() { writePage(gps::Exchanges(), gps::GpsHooks{[this] { return values(); }, {}}); }

void TForm5::Button2Click() {
  readPage(gps::Exchanges(),
           gps::GpsHooks{[this] { return values(); }, [this](const gps::GpsDisplay& d) { applyRead(d); }});
}

}  // namespace pw
