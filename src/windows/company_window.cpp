/*
 * Takes a company name, saves it under the program's folder and passes it to the main window as
 * its caption. No radio is involved, so the window builds on DressedDialog and runs no exchange.
 * The caption follows only a successful save.
 */
#include "windows/company_window.h"

#include "windows/background.h"
#include "windows/enter_key.h"
#include "windows/fonts.h"
#include "windows/message_box_sink.h"
#include "windows/placement.h"

#include <QPushButton>
#include <QShowEvent>

#include "pages/company/company_file.h"
#include "ui_tform3.h"

namespace pw {

TForm3::TForm3(std::function<void(const QString&)> setMainCaption, const QString& programDir,
               QWidget* parent)
    : DressedDialog(parent),
      ui_(std::make_unique<Ui::TForm3>()),
      setMainCaption_(std::move(setMainCaption)),
      programDir_(programDir) {
  ui_->setupUi(this);
  PressButtonsOnEnter(this);
  KeepOnScreen(this);
  PaintBackground(this, QColor(0, 255, 255));
  connect(ui_->Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
}

TForm3::~TForm3() = default;

void TForm3::SetFonts() {
  setFont(SansFont(11));  // the buttons keep the window's font
  SetFont({ui_->Label1, ui_->Edit1}, SongFont(16));
}

void TForm3::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, such as a restore after minimising;
  // skipping them keeps what has been typed.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TForm3::FormShow() { ui_->Edit1->clear(); }

void TForm3::tell(const QString& text) {
  // The sink is a plain pointer that this window does not delete, so it must outlive its use here.
  if (messages_)
    messages_->show(text);
  else
    ShowMessageBox(text, this);
}

void TForm3::Button1Click() {
  const QString name = ui_->Edit1->text();
  const QString error = company::SaveCompanyName(programDir_, name);
  if (!error.isEmpty()) {
    tell(error);  // the window stays open and the caption as it was
    return;
  }
  accept();
  // An empty std::function would throw when called, hence the test.
  if (setMainCaption_) setMainCaption_(name);
}

void TForm3::Button2Click() { reject(); }

}  // namespace pw
