#pragma once
// An entry of a verified main write, as the record tests append them.
#include <QDateTime>
#include <QString>

#include "record/record.h"

namespace pw::record::test {

// `padding`: that many characters of message, to make entries as large as wanted.
inline Entry SomeEntry(const QString& account, int padding = 0) {
  Entry e;
  e.time = QDateTime::currentDateTimeUtc();
  e.station = QStringLiteral("柜台1");
  e.osUser = QStringLiteral("dealer");
  e.port = QStringLiteral("/dev/ttyUSB0");
  e.page = QStringLiteral("main");
  e.kind = Kind::Write;
  e.outcome = Outcome::Verified;
  e.account = account;
  e.message = QString(padding, QLatin1Char('x'));
  e.values = {{QStringLiteral("account"), account}, {QStringLiteral("ip"), QStringLiteral("10.0.0.1")}};
  e.secrets = {{QStringLiteral("password"), QStringLiteral("s3cret")}};
  return e;
}

}  // namespace pw::record::test
