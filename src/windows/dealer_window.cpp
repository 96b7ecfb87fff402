#include "windows/dealer_window.h"

#include "windows/background.h"
#include "windows/enter_key.h"
#include "windows/fonts.h"
#include "windows/key_filter.h"
#include "windows/placement.h"

#include <QShowEvent>

#include "pages/dealer/dealer_description.h"
#include "pages/dealer/dealer_input.h"
#include "ui_tform2.h"

namespace pw {

TForm2::TForm2(const PageContext& context, QWidget* parent)
    : PageDialog(context, parent), ui_(std::make_unique<Ui::TForm2>()) {
  ui_->setupUi(this);
  PressButtonsOnEnter(this);
  KeepOnScreen(this);
  ShowPasswordStars(ui_->Edit1);
  ShowPasswordStars(ui_->Edit2);
  new KeyFilter(ui_->Edit1, dealer::PasswordKey, ui_->Edit2);
  new KeyFilter(ui_->Edit2, dealer::PasswordKey, ui_->Edit2);
  connect(ui_->Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
  // Button2 is left out because it starts no exchange.
  setExchangeButtons({ui_->Button1});
  FormCreate();
}

TForm2::~TForm2() = default;

void TForm2::SetFonts() {
  // Controls without a font of their own inherit this one from the window; those listed below keep
  // what they are given.
  setFont(SansFont(11));
  SetFont({ui_->Label9, ui_->Label1}, SongFont(19));
  SetFont({ui_->Edit1, ui_->Edit2, ui_->Button1, ui_->Button2}, SongFont(16));
}

void TForm2::FormCreate() { PaintBackground(this); }

void TForm2::FormShow() {
  ui_->Edit1->clear();
  ui_->Edit2->clear();
}

// Unlike the other settings windows' values, these do not include dealerPassword(); both passwords
// come from the fields.
dealer::DealerValues TForm2::values() const { return {ui_->Edit1->text(), ui_->Edit2->text()}; }

void TForm2::Button1Click() {
  writePage(dealer::Exchanges(), dealer::DealerHooks{[this] { return values(); }, [this] {
                                                       ui_->Edit1->clear();
                                                       ui_->Edit2->clear();
                                                     }});
}

// During a change the window closes once the exchange has ended.
void TForm2::Button2Click() { reject(); }

}  // namespace pw
