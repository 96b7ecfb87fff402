/*
 * Connects the two message boxes to the boot exchanges. Both buttons hand over a hook that
 * collects the password and the two texts; the read button adds one that shows the messages
 * received.
 */
#include "windows/boot_window.h"

#include "windows/background.h"
#include "windows/enter_key.h"
#include "windows/fonts.h"
#include "windows/placement.h"

#include <QShowEvent>

#include "pages/boot/boot_description.h"
#include "ui_tform6.h"

namespace pw {

TForm6::TForm6(const PageContext& context, QWidget* parent)
    : PageDialog(context, parent), ui_(std::make_unique<Ui::TForm6>()) {
  // Creates the widgets that the connections below refer to, so it has to precede them.
  ui_->setupUi(this);
  PressButtonsOnEnter(this);
  KeepOnScreen(this);
  connect(ui_->Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &TForm6::Button2Click);
  setExchangeButtons({ui_->Button1, ui_->Button2});
}

// Has to stay where ui_tform6.h is included: deleting the form through unique_ptr needs its
// complete type.
TForm6::~TForm6() = default;

void TForm6::SetFonts() {
  setFont(SansFont(11));
  SetFont({ui_->Label11, ui_->Label13}, SongFont(19));
  SetFont({ui_->t1, ui_->t2, ui_->Button1, ui_->Button2}, SongFont(16));
}

// This window takes its colour each time it is shown, not once at creation.
void TForm6::FormShow() {
  PaintBackground(this);
  ui_->t1->clear();
  ui_->t2->clear();
}

// Runs through the hooks, so it takes the boxes as they stand when an exchange asks for them.
boot::BootValues TForm6::values() const {
  return {dealerPassword(), ui_->t1->text(), ui_->t2->text()};
}

void TForm6::applyRead(const boot::BootDisplay& display) {
  ui_->t1->setText(display.message1);
  ui_->t2->setText(display.message2);
}

void TForm6::Button1Click() { writePage(boot::Exchanges(), boot::BootHooks{[this] { return values(); }, {}}); }

void TForm6::Button2Click() {
  readPage(boot::Exchanges(),
           boot::BootHooks{[this] { return values(); }, [this](const boot::BootDisplay& d) { applyRead(d); }});
}

}  // namespace pw
