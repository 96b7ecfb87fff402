// The test server's databases as a shop's administrator leaves them.
#include <QTemporaryDir>

#include "record/pg_server.h"
#include "record/record.h"
#include "record/record_setup.h"
#include "record/seal.h"

namespace pw::record::test {

QString PgServer::keyFile() const {
  if (!SealingAvailable()) return QString();
  static QTemporaryDir dir;
  return dir.filePath(QStringLiteral("shop.key"));
}

QString PgServer::createDatabase(QString* error) {
  QString failure;
  const QString url = createEmptyDatabase(&failure);
  if (!failure.isEmpty()) {
    *error = failure;
    return url;
  }
  auto where = ParseLocation(url);
  if (auto* e = std::get_if<StoreError>(&where)) {
    *error = e->message;
    return url;
  }
  SetupOptions options;
  options.ownerRole = ownerRole();
  options.stationRole = stationRole();
  options.keyFile = keyFile();
  auto done = SetUpRecord(std::get<Location>(where), options);
  if (auto* e = std::get_if<StoreError>(&done)) *error = e->message;
  return url;
}

}  // namespace pw::record::test
