/*
 * Stands in for the window: fixed form values, wrapped in hooks that an exchange can call for its
 * input and for showing its result.
 */
#pragma once
// What the main window would hold for the end-to-end exchanges.
#include "pages/main/main_exchange.h"

namespace pw::test {

inline mainpage::MainValues SampleMainValues(const QString& dealerPassword = QStringLiteral("708219")) {
  mainpage::MainValues v;
  v.ip = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("1"), QStringLiteral("10")};
  v.account = QStringLiteral("调度01");
  v.password = QStringLiteral("pw1234");
  v.switchOn = true;
  v.switchOff = false;
  v.dealerPassword = dealerPassword;
  return v;
}

// The hook keeps its own copy of `v` but only a pointer to `shown`, which must outlive the hooks.
inline mainpage::MainPageHooks FixedValues(const mainpage::MainValues& v,
                                           mainpage::MainDisplay* shown = nullptr) {
  mainpage::MainPageHooks hooks;
  hooks.values = [v] { return v; };
  if (shown) hooks.show = [shown](const mainpage::MainDisplay& d) { *shown = d; };
  return hooks;
}

}  // namespace pw::test
