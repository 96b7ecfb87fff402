/*
 * Ties a window's exchange buttons to the link's busy signal, and holds back its closing until the
 * exchange it started has returned.
 */
#include "windows/page_dialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QShowEvent>

namespace pw {

void ShowPasswordStars(QLineEdit* edit) {
  edit->ensurePolished();
  QEvent styleChange(QEvent::StyleChange);
  QCoreApplication::sendEvent(edit, &styleChange);
}

PageDialog::PageDialog(const PageContext& context, QWidget* parent)
    : DressedDialog(parent), context_(context) {
  if (context_.link)
    connect(context_.link, &Link::busyChanged, this, &PageDialog::linkBusy);
}

void PageDialog::setExchangeButtons(const QList<QAbstractButton*>& buttons) {
  exchangeButtons_ = buttons;
  // The link may be busy already, and no signal would come for that, so the state is applied at
  // once.
  linkBusy(context_.link && context_.link->isBusy());
}

void PageDialog::linkBusy(bool busy) {
  for (QAbstractButton* b : exchangeButtons_) b->setEnabled(!busy);
}

void PageDialog::runExchange(const std::function<void()>& exchange) {
  if (running_) return;
  running_ = true;
  closePending_ = false;
  // A destructor does this so that running_ is cleared and a postponed close carried out however
  // the exchange ends, by an exception too.
  struct Finish {
    PageDialog* self;
    ~Finish() {
      self->running_ = false;
      if (self->closePending_) {
        self->closePending_ = false;
        self->QDialog::reject();
      }
    }
  } finish{this};
  exchange();
}

void PageDialog::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void PageDialog::reject() {
  if (running_) {
    closePending_ = true;
    return;
  }
  QDialog::reject();
}

}  // namespace pw
