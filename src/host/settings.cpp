#include "host/settings.h"

// Outside any namespace, as Q_INIT_RESOURCE requires: the defaults live in a
// static library, whose initialiser the linker would otherwise drop.
static void InitSettingsQrc() { Q_INIT_RESOURCE(settings); }

namespace pw::host {

QString FactoryDealerPassword() {
  static const bool loaded = [] {
    InitSettingsQrc();
    return true;
  }();
  Q_UNUSED(loaded);
  const QSettings defaults(QStringLiteral(":/host/defaults.ini"), QSettings::IniFormat);
  return defaults.value(QLatin1String(kDefaultDealerPasswordKey)).toString();
}

QString DefaultDealerPassword(const QSettings& user) {
  const QString key = QLatin1String(kDefaultDealerPasswordKey);
  if (user.contains(key)) return user.value(key).toString();
  return FactoryDealerPassword();
}

Timing LinkTiming(const QSettings& user) {
  return ParseTiming(user.value(QLatin1String(kLinkTimingKey)).toString()).value_or(Timing::Fixed);
}

}  // namespace pw::host
