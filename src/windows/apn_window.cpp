/*
 * Connects the window's two text boxes to the APN exchanges. The constructor builds the form, then
 * hangs the key filters and button handlers on it. Each button passes hooks that fetch the values,
 * and a read also puts what comes back into the boxes.
 */
#include "windows/apn_window.h"

#include "windows/background.h"
#include "windows/enter_key.h"
#include "windows/fonts.h"
#include "windows/key_filter.h"
#include "windows/placement.h"

#include <QShowEvent>

#include "pages/apn/apn_description.h"
#include "pages/apn/apn_input.h"
#include "ui_tform4.h"

namespace pw {

TForm4::TForm4(const PageContext& context, QWidget* parent)
    : PageDialog(context, parent), ui_(std::make_unique<Ui::TForm4>()) {
  // Must come first: the widgets used below exist only after it.
  ui_->setupUi(this);
  PressButtonsOnEnter(this);
  KeepOnScreen(this);
  ShowPasswordStars(ui_->t2);
  new KeyFilter(ui_->t1, apn::NameKey, ui_->t2);
  new KeyFilter(ui_->t2, apn::PasswordKey);
  connect(ui_->Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
  setExchangeButtons({ui_->Button1, ui_->Button2});
  FormCreate();
}

// Defined here because the header only declares Ui::TForm4, and unique_ptr needs the full type to
// delete it.
TForm4::~TForm4() = default;

void TForm4::SetFonts() {
  setFont(SansFont(11));
  SetFont({ui_->Label14, ui_->Label15}, SongFont(19));
  SetFont({ui_->t1, ui_->t2, ui_->Button1, ui_->Button2}, SongFont(16));
}

void TForm4::FormCreate() { PaintBackground(this); }

void TForm4::FormShow() {
  ui_->t1->clear();
  ui_->t2->clear();
}

apn::ApnValues TForm4::values() const {
  return {dealerPassword(), ui_->t1->text(), ui_->t2->text()};
}

void TForm4::applyRead(const apn::ApnDisplay& display) {
  ui_->t1->setText(display.name);
  ui_->t2->setText(display.password);
}

// No display hook is passed: only a read fills the boxes.
void TForm4::Button1Click() { writePage(apn::Exchanges(), apn::ApnHooks{[this] { return values(); }, {}}); }

void TForm4::Button2Click() {
  readPage(apn::Exchanges(),
           apn::ApnHooks{[this] { return values(); }, [this](const apn::ApnDisplay& d) { applyRead(d); }});
}

}  // namespace pw
