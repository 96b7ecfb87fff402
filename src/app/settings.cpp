/*
 * Finds the default dealer password, in the user's settings or in the defaults file among the
 * program's resources.
 */
#include "app/settings.h"

#include "app/app_resources.h"

namespace pw::app {

QString FactoryDealerPassword() {
  LoadAppResources();
  const QSettings defaults(QStringLiteral(":/app/defaults.ini"), QSettings::IniFormat);
  return defaults.value(QLatin1String(kDefaultDealerPasswordKey)).toString();
}

QString DefaultDealerPassword(const QSettings& user) {
  const QString key = QLatin1String(kDefaultDealerPasswordKey);
  // A key stored with an empty value still counts as set.
  if (user.contains(key)) return user.value(key).toString();
  return FactoryDealerPassword();
}

}  // namespace pw::app
