#include "record/entry_from_page.h"

#include <QStringList>

#include "pages/apn/apn_layout.h"
#include "pages/boot/boot_layout.h"
#include "pages/dealer/dealer_layout.h"
#include "pages/gps/gps_layout.h"
#include "pages/main/main_layout.h"

namespace pw::record {
namespace {

struct PageKey {
  const QString& page;
  const char* key;
  const char* label;  // UTF-8
  const MemoryField& field;  // where it lives: says whether it is a password
};

// The keys of every page, in the windows' order.
const QList<PageKey>& Keys() {
  static const QList<PageKey> keys{
      {kMainPage, "ip", "IP地址", mainpage::layout::kIp},
      {kMainPage, "account", "账号", mainpage::layout::kAccount},
      {kMainPage, "password", "密码", mainpage::layout::kPassword},
      {kMainPage, "switch", "电话", mainpage::layout::kSwitch},
      {kApnPage, "name", "APN名称", apn::layout::kName},
      {kApnPage, "password", "APN密码", apn::layout::kPassword},
      {kBootPage, "message1", "开机信息1", boot::layout::kMessage1},
      {kBootPage, "message2", "开机信息2", boot::layout::kMessage2},
      {kGpsPage, "address", "GPS服务器地址", gps::layout::kAddressPort},
      {kGpsPage, "port", "GPS服务器端口", gps::layout::kAddressPort},
      {kGpsPage, "deviceId", "终端手机号(设备ID)", gps::layout::kDeviceId},
      {kGpsPage, "terminalId", "终端注册(终端ID)", gps::layout::kTerminalId},
      {kDealerPage, "newPassword", "经销商新密码", dealer::layout::kPassword},
  };
  return keys;
}

const PageKey* Find(const QString& page, const QString& key) {
  for (const PageKey& k : Keys())
    if (k.page == page && key == QLatin1String(k.key)) return &k;
  return nullptr;
}

QString Switch(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

QString Ip(const std::array<QString, 4>& ip) {
  if (ip[0].isEmpty() && ip[1].isEmpty() && ip[2].isEmpty() && ip[3].isEmpty()) return QString();
  return QStringList(ip.begin(), ip.end()).join(QLatin1Char('.'));
}

}  // namespace

QString PageTitle(const QString& page) {
  if (page == kMainPage) return QStringLiteral("主设置");
  if (page == kApnPage) return QStringLiteral("APN设置");
  if (page == kBootPage) return QStringLiteral("开机信息");
  if (page == kGpsPage) return QStringLiteral("GPS设置");
  if (page == kDealerPage) return QStringLiteral("经销商密码");
  return page;
}

QStringList PageKeys(const QString& page) {
  QStringList keys;
  for (const PageKey& k : Keys())
    if (k.page == page) keys << QLatin1String(k.key);
  return keys;
}

QString FieldLabel(const QString& page, const QString& key) {
  const PageKey* k = Find(page, key);
  return k ? QString::fromUtf8(k->label) : key;
}

bool IsSecretKey(const QString& page, const QString& key) {
  const PageKey* k = Find(page, key);
  return !k || k->field.secret;
}

Values PageValues(const mainpage::MainValues& v) {
  // The radio gets 01 for "开" and 00 otherwise.
  return {{"ip", Ip(v.ip)}, {"account", v.account}, {"password", v.password}, {"switch", Switch(v.switchOn)}};
}

Values PageValues(const mainpage::MainDisplay& d) {
  Values out{{"ip", Ip(d.ip)}, {"account", d.account}, {"password", d.password}};
  if (d.switchOn) out.insert(QStringLiteral("switch"), Switch(*d.switchOn));
  return out;
}

Values PageValues(const apn::ApnValues& v) { return {{"name", v.name}, {"password", v.password}}; }
Values PageValues(const apn::ApnDisplay& d) { return {{"name", d.name}, {"password", d.password}}; }
Values PageValues(const boot::BootValues& v) { return {{"message1", v.message1}, {"message2", v.message2}}; }
Values PageValues(const boot::BootDisplay& d) { return {{"message1", d.message1}, {"message2", d.message2}}; }

Values PageValues(const gps::GpsValues& v) {
  return {{"address", v.address}, {"port", v.port}, {"deviceId", v.deviceId}, {"terminalId", v.terminalId}};
}

Values PageValues(const gps::GpsDisplay& d) {
  return {{"address", d.address}, {"port", d.port}, {"deviceId", d.deviceId}, {"terminalId", d.terminalId}};
}

Values PageValues(const dealer::DealerValues& v) { return {{"newPassword", v.newPassword}}; }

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
  if (page == kMainPage) e.account = values.value(QStringLiteral("account"));
  const bool restorable = kind != Kind::Write;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    if (!IsSecretKey(page, it.key())) e.values.insert(it.key(), it.value());
    else if (restorable) e.secrets.insert(it.key(), it.value());
  }
  return e;
}

Outcome OutcomeOf(pw::Outcome outcome, Direction direction) {
  switch (outcome) {
    case pw::Outcome::Ok: return direction == Direction::Write ? Outcome::Verified : Outcome::Read;
    case pw::Outcome::Refused: return Outcome::Refused;
    case pw::Outcome::Unverified: return Outcome::Unverified;
    case pw::Outcome::Interrupted: return Outcome::Interrupted;
    case pw::Outcome::PortError:
    case pw::Outcome::LoginFailed:
    case pw::Outcome::Failed:
    case pw::Outcome::Busy: return Outcome::Failed;
  }
  return Outcome::Failed;
}

}  // namespace pw::record
