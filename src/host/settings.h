#pragma once
// The program's settings: the dealer password that Edit1 holds at start, and
// the exchanges' timing.
// Its factory value ships in the defaults resource; a value in the user's
// settings store (organisation and application "pocwriter") replaces it.

#include <QSettings>
#include <QString>

#include "link/timing.h"

namespace pw::host {

inline constexpr char kOrganizationName[] = "pocwriter";
inline constexpr char kApplicationName[] = "pocwriter";
inline constexpr char kDefaultDealerPasswordKey[] = "dealer/defaultPassword";

// The user's value when there is one, else the factory value.
QString DefaultDealerPassword(const QSettings& user);

// The factory value alone, as shipped.
QString FactoryDealerPassword();

// How the windows' exchanges wait for the radio: link/timing, "fixed" (the
// default) or "quick". A value that is neither keeps the whole waits: the
// windows have nowhere to refuse a setting, and fixed suits every radio.
inline constexpr char kLinkTimingKey[] = "link/timing";
Timing LinkTiming(const QSettings& user);

}  // namespace pw::host
