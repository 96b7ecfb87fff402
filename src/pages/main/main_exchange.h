#pragma once
// The main page's write and read: login, frames, waits, checks and attempts,
// with progress on the gauge. The window (or a command line) supplies the values
// afresh on every call and applies what a read decodes.

#include <QString>
#include <functional>

#include "link/link.h"
#include "link/messages.h"
#include "link/protocol.h"
#include "pages/main/main_region.h"

namespace pw::mainpage {

struct MainPageHooks {
  std::function<MainValues()> values;            // asked afresh each time
  std::function<void(int)> setGaugeMaximum;      // may be empty
  std::function<void(int)> setProgress;          // may be empty
  std::function<void(const MainDisplay&)> show;  // applies a successful read
  std::function<void()> begin;                   // the pressed button is disabled
  std::function<void()> end;                     // the pressed button is enabled and focused
};

Outcome WriteMain(Link& link, MessageSink& messages, const QString& port,
                  const MainPageHooks& hooks);
Outcome ReadMain(Link& link, MessageSink& messages, const QString& port,
                 const MainPageHooks& hooks);

}  // namespace pw::mainpage
