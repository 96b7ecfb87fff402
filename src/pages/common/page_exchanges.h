#pragma once
// A page's exchanges driven from a plain map of values by field key instead of
// the window's controls (the command line's view of a page), so that the
// frames, waits, attempts and checks stay the window's own.

#include <QMap>
#include <QString>
#include <functional>

#include "pages/common/exchange.h"

namespace pw {

// The values of one page, by field key. A key that is absent was not given.
using PageValues = QMap<QString, QString>;

struct PageExchangeContext {
  Link& link;
  MessageSink& messages;
  QString port;
  QString dealerPassword;  // the one that logs in
  ExchangeEvents events;   // may be empty
  // A read that only looks for a radio: silence ends it after one attempt
  // (ExchangeTarget). Pages whose hooks cannot say so read as always.
  bool giveUpOnSilence = false;
};

// What a successful read shows.
struct PageFound {
  PageValues values;
  QString dealerLogin;  // the dealer password the radio holds, where the page shows it; else empty
};

struct PageExchanges {
  // The rules the values given obey on their own (a field's typing rules, no
  // control characters), whatever happens to the fields not given.
  std::function<MaybeRefusal(const PageValues&)> valueRefusal;
  // Whether the page takes these values on this port: the value rules, then
  // the window's own checks. Nothing is sent to ask.
  std::function<MaybeRefusal(const QString& port, const QString& dealerPassword, const PageValues&)> writeRefusal;
  std::function<Outcome(const PageExchangeContext&, const PageValues&)> write;
  // Empty for a page without a read.
  std::function<MaybeRefusal(const QString& port, const QString& dealerPassword)> readRefusal;
  std::function<Outcome(const PageExchangeContext&, const std::function<void(const PageFound&)>& found)> read;
};

}  // namespace pw
