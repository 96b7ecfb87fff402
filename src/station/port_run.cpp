#include "station/port_run.h"

#include "link/stop_request.h"
#include "station/radio_label.h"

namespace pw::station {

PortRun::PortRun(int port, Order& order, PortHands& hands, std::function<void(const PortNews&)> news,
                 const std::atomic<bool>& stopping, PortRunOptions options)
    : port_(port), order_(order), hands_(hands), news_(std::move(news)), stopping_(stopping), options_(options) {}

bool PortRun::stopping() const {
  if (stopping_.load() || stop::Requested()) return true;
  if (!order_.settled()) return false;
  // A row held or written in part waits for its own radio: the port looks
  // at its cable once before it ends, so that a radio left on it (the run
  // before was cut off) gets the rest of its row. A radio waiting for the
  // record to give it a row waits on.
  if (waitingForRecord_) return false;
  return lookedOnce_ || !order_.anyHeld();
}

void PortRun::tell(PortNews::What what, int row, const QString& account, const QString& text, int place) {
  // A radio waiting for a row is looked at every second: said once.
  const PortNews n{port_, what, row, account, text, label_, place};
  if (told_ && told_->what == what && told_->row == row && told_->account == account && told_->text == text &&
      told_->label == label_ && told_->place == place)
    return;
  told_ = n;
  if (news_) news_(n);
}

void PortRun::run() {
  // The radio already served (or refused) is left alone until it has gone:
  // the accounts it may hold. A look finding another account found another
  // radio (one swapped faster than a look saw the cable empty).
  std::optional<QStringList> onCable;
  // An empty cable's look, or the wait between looks, need not run out once
  // this port has nothing more to do: the order waits for the slowest port.
  hands_.endWaitsWhen([this] { return stopping(); });
  tell(PortNews::What::Looking);
  while (!stopping()) {
    const Look look = hands_.look(order_.logins());
    bool served = false;  // the offer followed the order already
    // A look the stop came into may have been cut short before the radio
    // could answer: it tells nothing of what is on the cable.
    if (stopping()) break;
    if (look.answer == Look::Answer::Nobody) {
      waitingForRecord_ = false;
      // The label scanned was that radio's, whether or not it got a row.
      if (present_) radioGone();
      if (!look.noPort.isEmpty()) {
        onCable.reset();
        tell(PortNews::What::NoPort, 0, QString(), look.noPort);
      } else if (onCable || (told_ && told_->what == PortNews::What::NoPort)) {
        onCable.reset();
        tell(PortNews::What::Looking);
      }
    } else {
      // Another radio than the one served: it holds another account, or it
      // was not there as the look began (the one before answered the
      // echo-off at its looks, this look heard none).
      const bool another = present_ && look.answer == Look::Answer::Read &&
                           ((onCable && !onCable->contains(look.account)) || (echoOnCable_ && !look.echoHeard));
      if (another) radioGone();
      if (!onCable || another) {
        onCable = serve(look);
        served = true;
      } else {
        if (look.echoHeard) echoOnCable_ = true;
        if (!failedWithoutRow_.isEmpty()) labelOfFailed();
      }
    }
    lookedOnce_ = true;
    // A port with nothing to write follows the order as other stations
    // leave it: a row free when this station last looked may have been
    // taken there since, and this port ends once the rows are settled there.
    if (!served && !stopping()) hands_.refresh(order_);
    if (stopping()) break;
    // A cable whose radio is off keeps being looked at without a pause: the
    // look's own silent waits space the looks, and a radio switched on
    // meanwhile is found by the next one at once.
    if (look.answer == Look::Answer::Nobody && look.waitedOut) continue;
    // A radio swapped in for a failed one shows what it showed: only a look
    // that finds the cable empty, or the newcomer missing the echo-off, tells
    // them apart, and a pause between looks would let a quick swap slip by.
    if (onCable && ambiguous_ && look.answer != Look::Answer::Nobody) continue;
    hands_.wait(options_.lookIntervalMs);
  }
  hands_.endWaitsWhen(nullptr);
  if (options_.labels) options_.labels->leave(port_);
  tell(PortNews::What::Stopped);
}

void PortRun::radioGone() {
  present_ = false;
  echoOnCable_ = false;
  ambiguous_ = false;
  failedWithoutRow_.clear();
  label_.clear();
  if (options_.labels) options_.labels->gone(port_);
}

void PortRun::labelOfFailed() {
  LabelDesk* desk = options_.labels;
  if (!desk || !label_.isEmpty()) return;
  const auto label = desk->take(port_);
  if (!label) return;
  label_ = *label;
  hands_.failedRadio(label_, failedWithoutRow_);
  // Said again, with the label it goes with.
  tell(failedAs_, 0, QString(), failedWithoutRow_);
  tell(PortNews::What::WaitingGone);
}

bool PortRun::awaitLabel() {
  LabelDesk* desk = options_.labels;
  if (!desk || !label_.isEmpty()) return true;
  for (;;) {
    if (const auto label = desk->take(port_)) {
      label_ = *label;
      return true;
    }
    if (stopping()) {
      desk->leave(port_);
      return false;
    }
    if (desk->closed()) {
      desk->leave(port_);
      order_.radioFailed();
      tell(PortNews::What::Failed, 0, QString(), QStringLiteral("没有扫到这台对讲机的标签（扫码输入已结束），没有写入"));
      return false;
    }
    tell(PortNews::What::WaitingLabel, 0, QString(), QString(), desk->place(port_));
    hands_.wait(options_.labelPollMs);
  }
}

std::optional<QString> PortRun::labelRefusal(const QString& account) {
  if (label_.isEmpty()) return std::nullopt;
  if (const auto refused = hands_.refuseLabel(label_, account)) return refused;
  if (options_.labels)
    if (const auto other = options_.labels->bind(label_, account))
      return QStringLiteral("标签 %1 刚刚已扫给另一台对讲机（账号 %2），没有写入：请核对标签").arg(label_, *other);
  return std::nullopt;
}

std::optional<QStringList> PortRun::serve(const Look& look) {
  if (!present_) echoOnCable_ = false;
  present_ = true;
  ambiguous_ = false;
  failedWithoutRow_.clear();
  if (look.echoHeard) echoOnCable_ = true;
  if (!look.label.isEmpty()) label_ = look.label;
  if (look.answer == Look::Answer::Refused) {
    order_.radioFailed();
    failedWithoutRow_ = look.message;
    failedAs_ = look.loginRefused ? PortNews::What::LoginRefused : PortNews::What::Failed;
    tell(failedAs_, 0, QString(), look.message);
    tell(PortNews::What::WaitingGone);
    // It waits for its label all the same: the one scanned for it is its own.
    if (!label_.isEmpty()) hands_.failedRadio(label_, failedWithoutRow_);
    else labelOfFailed();
    return QStringList();  // any radio that logs in is another one
  }
  // A radio is not given a row, nor reported done, before its label is known.
  if (!awaitLabel()) {
    if (stopping()) return std::nullopt;
    ambiguous_ = true;
    tell(PortNews::What::WaitingGone);
    return QStringList{look.account};
  }
  const Offer offer = hands_.offer(order_, look, label_);
  waitingForRecord_ = false;
  switch (offer.what) {
    case Offer::What::NoRow:
      // Looked at again: a row that fails on another port comes back for it.
      tell(PortNews::What::NoRowLeft);
      return std::nullopt;
    case Offer::What::RecordDown:
      // Looked at again: once the record is back, this radio gets its row.
      waitingForRecord_ = true;
      tell(PortNews::What::RecordDown, 0, QString(), offer.text);
      return std::nullopt;
    case Offer::What::Done:
    case Offer::What::HeldElsewhere: {
      const OrderRow& row = offer.row;
      // The sticker and the radio disagree: the customer's list would be wrong.
      if (const auto refused = labelRefusal(row.account)) {
        order_.radioFailed();
        ambiguous_ = true;
        tell(PortNews::What::Failed, row.number, row.account, *refused);
        tell(PortNews::What::WaitingGone);
        return QStringList{look.account};
      }
      if (offer.what == Offer::What::Done)
        tell(PortNews::What::AlreadyDone, row.number, row.account);
      else  // being written on another port or station: never a second row
        tell(PortNews::What::HoldsRow, row.number, row.account);
      tell(PortNews::What::WaitingGone);
      return QStringList{look.account};
    }
    case Offer::What::Write: break;
  }
  const OrderRow* row = &offer.row;
  if (const auto refused = labelRefusal(row->account)) {
    hands_.putBack(order_, *row);
    order_.radioFailed();
    ambiguous_ = true;
    tell(PortNews::What::Failed, row->number, row->account, *refused);
    tell(PortNews::What::WaitingGone);
    return QStringList{look.account};
  }
  hands_.useLabel(label_);
  tell(PortNews::What::Writing, row->number, row->account,
       offer.resumed ? QStringLiteral("这台对讲机是这一行的，继续写入") : QString());
  const Written written = hands_.write(*row, [&](const QString& step) {
    tell(PortNews::What::Writing, row->number, row->account, step);
  });
  hands_.ended(order_, *row, written);
  // Nothing reached the radio: its label is not that account's.
  if ((written.end == RowEnd::NothingWritten || written.end == RowEnd::Refused) && !offer.resumed &&
      options_.labels && !label_.isEmpty())
    options_.labels->forget(label_, row->account);
  // A row its radio holds in part, or may hold, stays that radio's: said so.
  const bool staysHere = written.end == RowEnd::Unverified || written.end == RowEnd::Partial ||
                         (offer.resumed && written.end == RowEnd::NothingWritten);
  switch (written.end) {
    case RowEnd::Verified: tell(PortNews::What::Verified, row->number, row->account, written.message); break;
    case RowEnd::NothingWritten:
    case RowEnd::Refused:
      tell(staysHere ? PortNews::What::Unverified : PortNews::What::Failed, row->number, row->account,
           written.message);
      break;
    case RowEnd::Unverified:
    case RowEnd::Partial: tell(PortNews::What::Unverified, row->number, row->account, written.message); break;
  }
  tell(PortNews::What::WaitingGone);
  // Verified: it holds its row's account, not the one before. Otherwise
  // either may be there.
  switch (written.end) {
    case RowEnd::Verified: return QStringList{row->account};
    case RowEnd::NothingWritten:
    case RowEnd::Refused:
      if (offer.resumed) return QStringList{look.account, row->account};
      ambiguous_ = true;
      return QStringList{look.account};
    case RowEnd::Unverified:
    case RowEnd::Partial: break;
  }
  return QStringList{look.account, row->account};
}

}  // namespace pw::station
