#include <QRegularExpression>

#include "pages/common/value_excerpt.h"
#include "pages/common/value_rules.h"
#include "pages/main/main_description.h"
#include "pages/main/main_exchange.h"
#include "pages/main/main_input.h"

namespace pw::mainpage {
namespace {

const QString& kIp = fields::Ip().key;
const QString& kAccount = fields::Account().key;
const QString& kPassword = fields::Password().key;
const QString& kSwitch = fields::Switch().key;

// The words a switch may be given as; the radio buttons are captioned 开 and 关.
std::optional<bool> SwitchValue(const QString& text) {
  const QString t = text.trimmed().toLower();
  if (t == QLatin1String("on") || t == QStringLiteral("开")) return true;
  if (t == QLatin1String("off") || t == QStringLiteral("关")) return false;
  return std::nullopt;
}

// What the four IP fields would hold. The window only lets up to three digits
// of 0..255 into each; the same rule holds here, so that a mistyped address is
// refused rather than written.
QString CheckIp(const QString& ip) {
  if (ip.isEmpty()) return QString();  // the exchange refuses an empty field itself
  static const QRegularExpression number(QStringLiteral("^[0-9]{1,3}$"));
  const QStringList parts = ip.split(QLatin1Char('.'));
  bool ok = parts.size() == 4;
  for (const QString& part : parts)
    ok = ok && number.match(part).hasMatch() && part.toInt() <= 255;
  if (ok) return QString();
  return (fields::Ip().caption + QStringLiteral("%1不对：应是四个0~255的数，用“.”隔开，如 192.168.1.1")).arg(Quoted(ip));
}

// The address arrives as one text here, not as four fields.
MaybeRefusal Check(const PageValues& values) {
  // Before the messages below quote the values.
  if (auto refusal = NoControlCharacters(fields::Ip().caption, values.value(kIp))) return refusal;
  if (auto refusal = NoControlCharacters(fields::Switch().caption, values.value(kSwitch))) return refusal;
  const QString ip = CheckIp(values.value(kIp));
  if (!ip.isEmpty()) return Refusal{Refusal::Kind::Invalid, {fields::Ip().caption}, ip};
  if (values.contains(kSwitch) && !SwitchValue(values.value(kSwitch)))
    return Refusal{Refusal::Kind::Invalid, {fields::Switch().caption},
                   QStringLiteral("电话开关%1不对：应是 on 或 off").arg(Quoted(values.value(kSwitch)))};
  return std::nullopt;
}

MainValues Values(const PageValues& values, const QString& dealerPassword) {
  MainValues v;
  const QStringList parts = values.value(kIp).split(QLatin1Char('.'));
  if (parts.size() == 4)
    for (int i = 0; i < 4; ++i) v.ip[i] = parts[i];
  v.account = values.value(kAccount);
  v.password = values.value(kPassword);
  // Unset, the switch is what the window starts with: "关".
  v.switchOn = SwitchValue(values.value(kSwitch)).value_or(false);
  v.switchOff = !v.switchOn;
  v.dealerPassword = dealerPassword;
  return v;
}

// The four IP fields as one text; empty when all four are.
QString IpText(const std::array<QString, 4>& ip) {
  if (ip[0].isEmpty() && ip[1].isEmpty() && ip[2].isEmpty() && ip[3].isEmpty()) return QString();
  return QStringList(ip.begin(), ip.end()).join(QLatin1Char('.'));
}

PageValues Given(const MainValues& v) {
  // The radio gets 01 for "开" and 00 otherwise.
  return {{kIp, IpText(v.ip)},
          {kAccount, v.account},
          {kPassword, v.password},
          {kSwitch, v.switchOn ? QStringLiteral("on") : QStringLiteral("off")}};
}

PageFound Found(const MainDisplay& shown) {
  PageFound found;
  found.values.insert(kIp, IpText(shown.ip));
  found.values.insert(kAccount, shown.account);
  found.values.insert(kPassword, shown.password);
  // A stored byte other than 0 or 1 selects neither button: the switch is left out.
  if (shown.switchOn) found.values.insert(kSwitch, *shown.switchOn ? QStringLiteral("on") : QStringLiteral("off"));
  // What logs in to this radio; reported apart from the dealer page, so that
  // writing the values to another radio never changes that radio's password.
  found.dealerLogin = shown.dealerPassword;
  return found;
}

}  // namespace

const Hooked& Exchanges() {
  static const Hooked page = [] {
    Hooked h;
    h.name = page_name::kMain;
    h.values = Values;
    h.given = Given;
    h.extraValueRefusal = Check;
    h.valueRules = ValueRulesRefusal;
    h.writeRefusal = WriteRefusal;
    h.write = WriteMain;
    h.read = ReadMain;
    h.readRefusal = [](const QString& port, const QString& dealerPassword) {
      return ReadRefusal(port, Values({}, dealerPassword));
    };
    h.found = Found;
    return h;
  }();
  return page;
}

}  // namespace pw::mainpage
