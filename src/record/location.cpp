/*
 * Turns the text that names a record into a Location, and a Location back into text for messages.
 * LocationFromText decides by the prefix: PostgreSQL URLs go to ParseLocation, which checks them
 * part by part, and text without "://" becomes an SQLite path through SqliteLocation. Bad text
 * comes back as a BadLocation error in the Result, and no file or server is touched on the way.
 */
#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

#include "record/record.h"

namespace pw::record {

// Meant for display: the root certificate path is left out, so parsing this text again can give a
// Location with less in it.
QString Location::describe() const {
  if (engine == Engine::SQLite) return path;
  QString text = QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
  if (!sslMode.isEmpty()) text += QStringLiteral("?sslmode=") + sslMode;
  return text;
}

Result<Location> ParseLocation(const QString& text) {
  const auto bad = [&](const QString& why) {
    return StoreError{StoreError::Kind::BadLocation, QStringLiteral("编程记录的地址“%1”无效：%2").arg(text, why)};
  };
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return bad(QStringLiteral("应为 postgresql://用户@主机:端口/数据库"));
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("postgresql") && scheme != QLatin1String("postgres"))
    return bad(QStringLiteral("只支持 postgresql://用户@主机:端口/数据库"));
  // Refused before anything else is said of it, so the message never repeats it.
  if (!url.password().isEmpty())
    return StoreError{StoreError::Kind::BadLocation,
                      QStringLiteral("编程记录的地址中不能含有密码（其他用户能在进程列表和设置文件里看到）："
                                     "请把密码写入 ~/.pgpass 或环境变量 PGPASSFILE 所指的文件")};
  Location l;
  l.engine = Location::Engine::PostgreSQL;
  l.user = url.userName();
  l.host = url.host();
  const QUrlQuery query(url);
  // Unknown parameters are refused, so a misspelt sslmode cannot silently leave the connection
  // without it. When a parameter is repeated, the last one wins.
  for (const auto& item : query.queryItems(QUrl::FullyDecoded)) {
    if (item.first == QLatin1String("host")) {
      // Replaces the host from the authority part, which is why the check for an empty host waits
      // until after the loop.
      l.host = item.second;
    } else if (item.first == QLatin1String("sslmode")) {
      static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                     QStringLiteral("prefer"),    QStringLiteral("require"),
                                     QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
      if (!modes.contains(item.second))
        return bad(QStringLiteral("sslmode 只能是 %1").arg(modes.join(QStringLiteral("、"))));
      l.sslMode = item.second;
    } else if (item.first == QLatin1String("sslrootcert")) {
      // Qt's PostgreSQL driver turns every ";" of its options into a blank.
      if (item.second.isEmpty() || item.second.contains(QLatin1Char(';')))
        return bad(QStringLiteral("sslrootcert 应为证书文件的路径（不能含有“;”）"));
      l.sslRootCert = item.second;
    } else {
      return bad(QStringLiteral("不认识的参数“%1”").arg(item.first));
    }
  }
  l.port = url.port(5432);
  // Drops the leading slash: /shop gives shop. A path of /shop/x gives shop/x, which the check for
  // a slash below refuses.
  l.database = url.path().mid(1);
  if (l.user.isEmpty()) return bad(QStringLiteral("缺少用户名"));
  if (l.host.isEmpty()) return bad(QStringLiteral("缺少主机"));
  if (l.database.isEmpty() || l.database.contains(QLatin1Char('/'))) return bad(QStringLiteral("缺少数据库名"));
  return l;
}

Result<Location> LocationFromText(const QString& text) {
  // Only these schemes are URLs: a file may well be named "postgres.db".
  if (text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
      text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
    return ParseLocation(text);
  if (text.contains(QLatin1String("://")))
    return StoreError{StoreError::Kind::BadLocation,
                      QStringLiteral("编程记录的地址“%1”无效：应为 postgresql://用户@主机:端口/数据库，"
                                     "或 SQLite 文件的路径")
                          .arg(text)};
  return SqliteLocation(text);
}

// The generic data folder carries no application name, so programs with different names arrive at
// the same file for the same user.
QString DefaultRecordPath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("pocwriter/history.sqlite"));
}

// The path is taken as it is; whether the file exists is not looked at here.
Location SqliteLocation(const QString& path) {
  Location l;
  l.engine = Location::Engine::SQLite;
  l.path = path;
  return l;
}

}  // namespace pw::record
