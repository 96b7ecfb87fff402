/*
 * Turns a page's values into the map of keys and texts, and the Entry, that the record keeps. The
 * PageValues overloads take their keys from the page's field descriptions, and MakeEntry sorts
 * such a map into open values and secrets by looking the same keys up again, so both must agree on
 * them. OutcomeOf translates an exchange's ending into the record's own Outcome, the type
 * MakeEntry takes. An unknown page or key does not fail a lookup; each function has a fallback for
 * it.
 */
#include "record/entry_from_page.h"

#include <QStringList>

#include "pages/apn/apn_description.h"
#include "pages/boot/boot_description.h"
#include "pages/common/page_description.h"
#include "pages/dealer/dealer_description.h"
#include "pages/gps/gps_description.h"
#include "pages/main/main_description.h"

namespace pw::record {
namespace {

// Null for an unknown page and for an unknown key alike. The result points into the shared page
// list and is not the caller's to delete.
const FieldDescription* Find(const QString& page, const QString& key) {
  const PageDescription* p = PageDescriptionNamed(page);
  return p ? p->field(key) : nullptr;
}

QString Switch(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

QString Ip(const std::array<QString, 4>& ip) {
  // Without this test four empty parts would join to "...", which is not empty. A partly filled
  // address keeps its dots: "10" and three empty parts give "10...".
  if (ip[0].isEmpty() && ip[1].isEmpty() && ip[2].isEmpty() && ip[3].isEmpty()) return QString();
  return QStringList(ip.begin(), ip.end()).join(QLatin1Char('.'));
}

}  // namespace

QString PageTitle(const QString& page) {
  const PageDescription* p = PageDescriptionNamed(page);
  return p ? p->title : page;
}

QStringList PageKeys(const QString& page) {
  QStringList keys;
  if (const PageDescription* p = PageDescriptionNamed(page))
    for (const FieldDescription& f : p->fields) keys << f.key;
  return keys;
}

QString FieldLabel(const QString& page, const QString& key) {
  const FieldDescription* f = Find(page, key);
  return f ? f->caption : key;
}

bool IsSecretKey(const QString& page, const QString& key) {
  const FieldDescription* f = Find(page, key);
  return !f || f->secret();
}

Values PageValues(const mainpage::MainValues& v) {
  // The radio gets 01 for "开" and 00 otherwise.
  return {{mainpage::fields::Ip().key, Ip(v.ip)},
          {mainpage::fields::Account().key, v.account},
          {mainpage::fields::Password().key, v.password},
          {mainpage::fields::Switch().key, Switch(v.switchOn)}};
}

Values PageValues(const mainpage::MainDisplay& d) {
  Values out{{mainpage::fields::Ip().key, Ip(d.ip)},
             {mainpage::fields::Account().key, d.account},
             {mainpage::fields::Password().key, d.password}};
  // Left out rather than stored empty, so an unreadable switch can be told from "off".
  if (d.switchOn) out.insert(mainpage::fields::Switch().key, Switch(*d.switchOn));
  return out;
}

Values PageValues(const apn::ApnValues& v) {
  return {{apn::fields::Name().key, v.name}, {apn::fields::Password().key, v.password}};
}
Values PageValues(const apn::ApnDisplay& d) {
  return {{apn::fields::Name().key, d.name}, {apn::fields::Password().key, d.password}};
}
Values PageValues(const boot::BootValues& v) {
  return {{boot::fields::Message1().key, v.message1}, {boot::fields::Message2().key, v.message2}};
}
Values PageValues(const boot::BootDisplay& d) {
  return {{boot::fields::Message1().key, d.message1}, {boot::fields::Message2().key, d.message2}};
}

Values PageValues(const gps::GpsValues& v) {
  return {{gps::fields::Address().key, v.address},
          {gps::fields::Port().key, v.port},
          {gps::fields::DeviceId().key, v.deviceId},
          {gps::fields::TerminalId().key, v.terminalId}};
}

Values PageValues(const gps::GpsDisplay& d) {
  return {{gps::fields::Address().key, d.address},
          {gps::fields::Port().key, d.port},
          {gps::fields::DeviceId().key, d.deviceId},
          {gps::fields::TerminalId().key, d.terminalId}};
}

Values PageValues(const dealer::DealerValues& v) { return {{dealer::fields::NewPassword().key, v.newPassword}}; }

Entry MakeEntry(const Origin& origin, const QString& page, Kind kind, Outcome outcome, const QString& message,
                const Values& values) {
  Entry e;
  // A time given in another zone is converted; without a valid one the entry gets the present
  // moment.
  e.time = origin.time.isValid() ? origin.time.toUTC() : QDateTime::currentDateTimeUtc();
  e.station = origin.station;
  e.osUser = origin.osUser;
  e.port = origin.port;
  e.device = origin.device;
  e.page = page;
  e.kind = kind;
  e.outcome = outcome;
  e.message = message;
  // Read from the incoming map, before the loop splits it. A main page without that key gives an
  // empty account.
  if (page == kMainPage) e.account = values.value(mainpage::fields::Account().key);
  const bool restorable = kind != Kind::Write;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    // For the main page the account goes to the open values either way; its password goes to
    // secrets for a read and is dropped for a write. An unknown key takes the secret path too.
    if (!IsSecretKey(page, it.key())) e.values.insert(it.key(), it.value());
    else if (restorable) e.secrets.insert(it.key(), it.value());
  }
  return e;
}

Outcome OutcomeOf(pw::Outcome outcome, Direction direction) {
  switch (outcome) {
    // The only ending that depends on the direction: a successful write has been verified, a
    // successful read has just been read.
    case pw::Outcome::Ok: return direction == Direction::Write ? Outcome::Verified : Outcome::Read;
    case pw::Outcome::Refused: return Outcome::Refused;
    case pw::Outcome::Unverified: return Outcome::Unverified;
    case pw::Outcome::Interrupted: return Outcome::Interrupted;
    case pw::Outcome::PortError:
    case pw::Outcome::LoginFailed:
    case pw::Outcome::Failed:
    case pw::Outcome::Busy: return Outcome::Failed;
  }
  // Each case above returns, so only a value the switch does not list gets here; it counts as
  // failed.
  return Outcome::Failed;
}

}  // namespace pw::record
