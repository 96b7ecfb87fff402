#include "record/export.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace pw::record {
namespace {

// Works on its own copy of the text. The apostrophe goes in before the quoting and so lands inside
// the quotes: =A1,B1 becomes "'=A1,B1", and a"b becomes "a""b".
QString Cell(QString s) {
  if (!s.isEmpty() && QStringLiteral("=+-@").contains(s.front())) s.prepend(QLatin1Char('\''));
  if (s.contains(QLatin1Char('"')) || s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('\n')) ||
      s.contains(QLatin1Char('\r')))
    return QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
  return s;
}

QString Pairs(const Values& values) {
  QStringList out;
  for (auto it = values.cbegin(); it != values.cend(); ++it) out << it.key() + QLatin1Char('=') + it.value();
  return out.join(QStringLiteral("; "));
}

QJsonObject Object(const Values& values) {
  QJsonObject o;
  for (auto it = values.cbegin(); it != values.cend(); ++it) o.insert(it.key(), it.value());
  return o;
}

// UTC lets files from stations in different time zones be compared: 10:30:00.250 at UTC+2 is
// written as 08:30:00.250Z.
QString Time(const Entry& e) { return e.time.toUTC().toString(Qt::ISODateWithMs); }

// The passwords as listed: the values, or why they cannot be.
QString PasswordsText(const Entry& e) {
  if (!e.secretsUnavailable.isEmpty()) return QStringLiteral("密码不可用：") + e.secretsUnavailable;
  return Pairs(e.secrets);
}

}  // namespace

// Header names are joined as given, without Cell, so they must need no quoting. With no rows the
// document is just the header line.
QByteArray CsvDocument(const QStringList& header, const QList<QStringList>& rows) {
  QString text = header.join(QLatin1Char(',')) + QStringLiteral("\r\n");
  for (const QStringList& cells : rows) {
    QStringList line;
    for (const QString& c : cells) line << Cell(c);
    text += line.join(QLatin1Char(',')) + QStringLiteral("\r\n");
  }
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString PairsText(const Values& values) { return Pairs(values); }

QByteArray QuotedCsvDocument(const QStringList& header, const QList<QStringList>& rows) {
  const auto line = [](const QStringList& cells) {
    QStringList out;
    for (QString c : cells) {
      if (!c.isEmpty() && QStringLiteral("=+-@").contains(c.front())) c.prepend(QLatin1Char('\''));
      out << QLatin1Char('"') + c.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    }
    return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
  };
  QString text = line(header);
  for (const QStringList& cells : rows) text += line(cells);
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString LocalTimeText(const QDateTime& time) {
  if (!time.isValid()) return QString();
  const QDateTime local = time.toLocalTime();
  const int offset = local.offsetFromUtc() / 60;
  const QChar sign = offset < 0 ? QLatin1Char('-') : QLatin1Char('+');
  return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) +
         QStringLiteral("%1%2:%3")
             .arg(sign)
             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
}

QString ExportTime(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

QByteArray EntriesCsv(const QList<Entry>& entries) {
  // The label comes last, and only when a radio listed has one: the files
  // of records without labels stay as they were, column for column.
  bool labels = false;
  for (const Entry& e : entries) labels = labels || !e.label.isEmpty();
  QStringList header{"id", "time", "station", "user", "port", "vendor", "product", "serial", "location",
                     "page", "kind", "outcome", "account", "values", "passwords", "message"};
  if (labels) header << QStringLiteral("label");
  QList<QStringList> rows;
  for (const Entry& e : entries) {
    rows.append({QString::number(e.id), Time(e), e.station, e.osUser, e.port, e.device.vendorId,
                 e.device.productId, e.device.serialNumber, e.device.location, e.page, KindWord(e.kind),
                 OutcomeWord(e.outcome), e.account, Pairs(e.values), PasswordsText(e), e.message});
    if (labels) rows.last() << e.label;
  }
  return CsvDocument(header, rows);
}

QByteArray EntriesJson(const QList<Entry>& entries) {
  QJsonArray array;
  for (const Entry& e : entries) {
    QJsonObject o{{QStringLiteral("id"), double(e.id)},
                  {QStringLiteral("time"), Time(e)},
                  {QStringLiteral("station"), e.station},
                  {QStringLiteral("user"), e.osUser},
                  {QStringLiteral("port"), e.port},
                  {QStringLiteral("vendorId"), e.device.vendorId},
                  {QStringLiteral("productId"), e.device.productId},
                  {QStringLiteral("serialNumber"), e.device.serialNumber},
                  {QStringLiteral("location"), e.device.location},
                  {QStringLiteral("page"), e.page},
                  {QStringLiteral("kind"), KindWord(e.kind)},
                  {QStringLiteral("outcome"), OutcomeWord(e.outcome)},
                  {QStringLiteral("account"), e.account},
                  {QStringLiteral("values"), Object(e.values)},
                  {QStringLiteral("message"), e.message}};
    if (!e.label.isEmpty()) o.insert(QStringLiteral("label"), e.label);
    if (!e.secrets.isEmpty()) o.insert(QStringLiteral("passwords"), Object(e.secrets));
    if (!e.secretsUnavailable.isEmpty()) o.insert(QStringLiteral("passwordsUnavailable"), e.secretsUnavailable);
    array.append(o);
  }
  return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QString EntryLine(const Entry& e) {
  QStringList parts{QStringLiteral("#%1").arg(e.id), e.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                    e.osUser.isEmpty() ? e.station : e.station + QLatin1Char('/') + e.osUser, e.port, e.page,
                    ShownKind(e.kind), ShownOutcome(e.outcome)};
  if (!e.account.isEmpty()) parts << QStringLiteral("账号=%1").arg(e.account);
  if (!e.label.isEmpty()) parts << QStringLiteral("标签=%1").arg(e.label);
  QString line = parts.join(QLatin1Char(' '));
  const QString values = Pairs(e.values);
  if (!values.isEmpty()) line += QStringLiteral("  ") + values;
  const QString secrets = PasswordsText(e);
  if (!secrets.isEmpty()) line += QStringLiteral("  ") + secrets;
  return line;
}

}  // namespace pw::record
