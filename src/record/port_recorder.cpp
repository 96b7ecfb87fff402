#include "record/port_recorder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>

#include "pages/main/main_description.h"
#include "record/entry_from_page.h"
#include "record/process_running.h"

namespace pw::record {

QString AccountOf(const QString& page, const Values& values) {
  return page == page_name::kMain ? values.value(mainpage::fields::Account().key) : QString();
}

PortRecorder::PortRecorder(RecordAccess& access, const QString& station, const QString& osUser, const QString& port,
                           std::function<Device()> device)
    : access_(access), station_(station), osUser_(osUser), port_(port), deviceOf_(std::move(device)) {}

const Device& PortRecorder::device() {
  if (!device_) device_ = deviceOf_ ? deviceOf_() : Device{};
  return *device_;
}

Claimant PortRecorder::claimant() { return {station_, port_, device(), QCoreApplication::applicationPid()}; }

Claim PortRecorder::newClaim(const QString& account, ClaimState state) {
  return {account,
          station_,
          port_,
          device(),
          QDateTime::currentDateTimeUtc(),
          QUuid::createUuid().toString(QUuid::WithoutBraces),
          state,
          QCoreApplication::applicationPid()};
}

bool PortRecorder::add(const QString& page, Kind kind, Outcome outcome, const QString& message, const Values& values,
                       bool claimVerified) {
  Store* store = access_.store();
  if (!store) return true;
  const Origin origin{QDateTime::currentDateTimeUtc(), station_, osUser_, port_, device()};
  Entry entry = MakeEntry(origin, page, kind, outcome, message, values);
  entry.order = order_;
  entry.orderRow = orderRow_;
  entry.label = label_;
  if (auto error = store->append(entry)) {
    access_.failed(error->message);
    return false;
  }
  // The radio holds the account now: the record names it as this radio's,
  // so that a write elsewhere is refused it.
  if (claimVerified && kind == Kind::Write && outcome == Outcome::Verified && !entry.account.isEmpty()) {
    auto answer = store->claim(newClaim(entry.account, ClaimState::Verified), ClaimMode::Reassign);
    if (auto* error = std::get_if<StoreError>(&answer)) access_.failed(error->message);
  }
  access_.added();
  return true;
}

std::optional<ClaimRefusal> PortRecorder::claim(const QString& account, bool radioHoldsIt, bool allowReuse) {
  claimedAccount_.clear();
  Store* store = access_.store();
  if (!store || account.isEmpty()) return std::nullopt;
  const Claim c = newClaim(account, ClaimState::Pending);
  const Claimant us = claimant();
  const auto mode = radioHoldsIt || allowReuse ? ClaimMode::Reassign : ClaimMode::Free;
  const auto refused = [&account](ClaimRefusal::Why why, const Claim& holder = {}, bool running = false,
                                   const QString& error = QString()) {
    return ClaimRefusal{why, account, holder, running, error};
  };
  auto answer = store->claim(c, mode);
  // Each turn either gets the account or finds who holds it now; another
  // station may take or give it up in between, a few times at most.
  for (int turn = 0;; ++turn) {
    if (auto* e = std::get_if<StoreError>(&answer)) {
      access_.failed(e->message);
      // The user asked not to check: the write goes on unrecorded.
      if (allowReuse) return std::nullopt;
      return refused(ClaimRefusal::Why::OutOfReach, {}, false, e->message);
    }
    const ClaimAnswer& a = std::get<ClaimAnswer>(answer);
    if (a.granted) break;
    const Claim h = a.holder;
    const bool running = !h.account.isEmpty() && HolderRunning(h, us);
    const ClaimStep step = DecideClaim(h.account.isEmpty() ? nullptr : &h);
    if (step == ClaimStep::RefuseVerified) return refused(ClaimRefusal::Why::Verified, h);
    if (step == ClaimStep::RefusePending)
      return refused(ClaimRefusal::Why::Pending, h, h.station == us.station && h.pid > 0 && running);
    // Given up between the insert and the look: asked again.
    if (turn == 3) return refused(ClaimRefusal::Why::Contended);
    answer = store->claim(c, mode);
  }
  claimedAccount_ = account;
  claimToken_ = c.token;
  return std::nullopt;
}

void PortRecorder::replacing(const QString& heldAccount) {
  replacedAccount_.clear();
  // Only beside a claim of the write's own account: settle() drops the one
  // replaced as it gives that one its state.
  if (claimedAccount_.isEmpty() || heldAccount.isEmpty() || heldAccount == claimedAccount_) return;
  Store* store = access_.store();
  auto standing = store->claims(heldAccount);
  if (auto* e = std::get_if<StoreError>(&standing)) {
    access_.failed(e->message);
    return;
  }
  const QList<Claim>& claims = std::get<QList<Claim>>(standing);
  // Nobody's, or another radio's: nothing of this radio to change.
  if (claims.isEmpty() || !SameRadio(claims.first(), claimant())) return;
  const Claim c = newClaim(heldAccount, ClaimState::Pending);
  auto answer = store->takeOver(c, claims.first().token);
  if (auto* e = std::get_if<StoreError>(&answer)) {
    access_.failed(e->message);
    return;
  }
  if (!std::get<ClaimAnswer>(answer).granted) return;
  replacedAccount_ = heldAccount;
  replacedToken_ = c.token;
  replacedWasVerified_ = claims.first().state == ClaimState::Verified;
}

void PortRecorder::settle(pw::Outcome outcome, const QString& heldAccount) {
  const bool sent = outcome == pw::Outcome::Ok || outcome == pw::Outcome::Unverified;
  Store* store = access_.store();
  if (!replacedAccount_.isEmpty() && !sent && replacedWasVerified_) {
    // Nothing went out: the radio still holds what its claim said.
    auto back = store->takeOver(newClaim(replacedAccount_, ClaimState::Verified), replacedToken_);
    if (auto* e = std::get_if<StoreError>(&back)) access_.failed(e->message);
  }
  replacedAccount_.clear();
  if (claimedAccount_.isEmpty()) return;
  const QString written = claimedAccount_;
  claimedAccount_.clear();
  // Written and verified, or perhaps written: the radio may hold the account.
  if (!sent) {
    if (auto error = store->release(written, claimToken_)) access_.failed(error->message);
    return;
  }
  if (outcome != pw::Outcome::Ok) return;  // perhaps written: the claim stays pending
  auto confirmed = store->confirm(written, claimToken_);
  if (auto* e = std::get_if<StoreError>(&confirmed)) access_.failed(e->message);
  if (heldAccount.isEmpty() || heldAccount == written) return;
  // Asked by claiming it: the answer names the holder, and a free account is let go again.
  auto answer = store->claim(newClaim(heldAccount, ClaimState::Verified), ClaimMode::Free);
  if (auto* e = std::get_if<StoreError>(&answer)) {
    access_.failed(e->message);
    return;
  }
  const ClaimAnswer& a = std::get<ClaimAnswer>(answer);
  if (a.granted || SameRadio(a.holder, claimant()))
    if (auto error = store->release(heldAccount, a.holder.token)) access_.failed(error->message);
}

QList<SettledClaim> PortRecorder::settleFromRead(const QString& heldAccount) {
  QList<SettledClaim> settled;
  Store* store = access_.store();
  if (!store) return settled;
  auto standing = store->claims(QString());
  if (auto* e = std::get_if<StoreError>(&standing)) {
    access_.failed(e->message);
    return settled;
  }
  for (const Claim& c : std::get<QList<Claim>>(standing)) {
    if (c.state != ClaimState::Pending) break;  // pending ones come first
    if (!heldAccount.isEmpty() && c.account == heldAccount) {
      auto answer = store->claim(newClaim(heldAccount, ClaimState::Verified), ClaimMode::Reassign);
      if (auto* e = std::get_if<StoreError>(&answer)) {
        access_.failed(e->message);
        continue;
      }
      settled.append({c, true});
      continue;
    }
    // A radio on the cable that holds another account is no sign that the
    // pending write's radio does not hold it: that one may have been taken
    // off, and this one put on. The claim waits for its own radio, or the
    // dealer's release.
  }
  return settled;
}

}  // namespace pw::record
