#pragma once
// The program's one setting: the dealer password that Edit1 holds at start.
// Its factory value ships in the defaults resource; a value in the user's
// settings store (organisation and application "pocwriter") replaces it.

#include <QSettings>
#include <QString>

namespace pw::host {

inline constexpr char kOrganizationName[] = "pocwriter";
inline constexpr char kApplicationName[] = "pocwriter";
inline constexpr char kDefaultDealerPasswordKey[] = "dealer/defaultPassword";

// The user's value when there is one, else the factory value.
QString DefaultDealerPassword(const QSettings& user);

// The factory value alone, as shipped.
QString FactoryDealerPassword();

}  // namespace pw::host
