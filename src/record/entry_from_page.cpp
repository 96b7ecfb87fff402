#include "record/entry_from_page.h"

#include <QStringList>

#include "pages/common/page_description.h"
#include "pages/main/main_description.h"

namespace pw::record {
namespace {

// Null for an unknown page and for an unknown key alike. The result points into the shared page
// list and is not the caller's to delete.
const FieldDescription* Find(const QString& page, const QString& key) {
  const PageDescription* p = PageDescriptionNamed(page);
  return p ? p->field(key) : nullptr;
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

Entry MakeEntry(const Origin& origin, const QString& page, Kind kind, Outcome outcome, const QString& message,
                const Values& values) {
  Entry e;
  e.time = origin.time.isValid() ? origin.time.toUTC() : QDateTime::currentDateTimeUtc();
  e.station = origin.station;
  e.osUser = origin.osUser;
  e.port = origin.port;
  e.device = origin.device;
  e.page = page;
  e.kind = kind;
  e.outcome = outcome;
  e.message = message;
  if (page == page_name::kMain) e.account = values.value(mainpage::fields::Account().key);
  const bool restorable = kind != Kind::Write;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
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
