#pragma once
// What the radio settings windows share: the link and message sink they are
// given, exchange buttons that stay out of reach while any exchange holds the
// link, and a close that waits for the running exchange (the exchange owns the
// link until its last message is closed).

#include <QList>
#include <functional>

#include "windows/dressed_dialog.h"
#include "windows/page_context.h"
#include "windows/recorded_exchange.h"

class QAbstractButton;
class QLineEdit;

namespace pw {

// A password edit shows "*" through its style sheet. Qt reads the character
// only when the edit is created or its style changes, and misses the edit's
// own sheet when an ancestor already has one: read it again now.
void ShowPasswordStars(QLineEdit* edit);

class PageDialog : public DressedDialog {
  Q_OBJECT
 public:
  explicit PageDialog(const PageContext& context, QWidget* parent = nullptr);

  // Cancel, the title bar's close button and Escape all come here.
  void reject() override;

  bool exchangeRunning() const { return running_; }

 protected:
  // FormShow runs each time the program shows the window (not when the
  // desktop merely restores it).
  void showEvent(QShowEvent* event) override;
  virtual void FormShow() {}

  void setExchangeButtons(const QList<QAbstractButton*>& buttons);
  void runExchange(const std::function<void()>& exchange);
  // The page's write or read, run as runExchange runs it, with its entry in the record.
  template <typename Page, typename Hooks>
  void writePage(const Page& page, const Hooks& hooks) {
    runExchange([&] { recorded(WindowWrite(page, link(), port(), hooks)); });
  }
  template <typename Page, typename Hooks>
  void readPage(const Page& page, const Hooks& hooks) {
    runExchange([&] { recorded(WindowRead(page, link(), port(), hooks)); });
  }

  Link& link() const { return *context_.link; }
  MessageSink& messages() const { return *context_.messages; }
  QString port() const { return context_.port ? context_.port() : QString(); }
  QString dealerPassword() const {
    return context_.dealerPassword ? context_.dealerPassword() : QString();
  }

 private:
  void linkBusy(bool busy);

  Outcome recorded(const WindowExchange& exchange) { return RunRecorded(context_.record, messages(), exchange); }

  PageContext context_;
  QList<QAbstractButton*> exchangeButtons_;
  bool running_ = false;
  bool closePending_ = false;
};

}  // namespace pw
