#pragma once
// The main page's write and read: login, frames, waits, checks and attempts,
// each step reported as an event (the window's gauge follows them). The window
// (or a command line) supplies the values afresh on every call and applies
// what a read decodes.

#include <QString>
#include <functional>

#include "pages/common/exchange.h"
#include "pages/main/main_region.h"

namespace pw::mainpage {

struct MainPageHooks {
  std::function<MainValues()> values;            // asked afresh each time
  ExchangeEvents events;                         // may be empty
  std::function<void(const MainDisplay&)> show;  // applies a successful read
  std::function<void()> begin;                   // the pressed button is disabled
  std::function<void()> end;                     // the pressed button is enabled and focused
  bool giveUpOnSilence = false;                  // a read that only looks for a radio (ExchangeTarget)
};

// Before anything is sent: the port, the dealer password, the four IP numbers,
// the account password and, when ticked, the new dealer password must be
// filled, and every text must fit its field.
MaybeRefusal WriteRefusal(const QString& port, const MainValues& v);
MaybeRefusal ReadRefusal(const QString& port, const MainValues& v);

Outcome WriteMain(Link& link, MessageSink& messages, const QString& port,
                  const MainPageHooks& hooks);
Outcome ReadMain(Link& link, MessageSink& messages, const QString& port,
                 const MainPageHooks& hooks);

}  // namespace pw::mainpage
