// The main settings through the main window's exchange: IP address, account,
// account password and switch, with the login's dealer password standing in
// for the window's Edit1.
#include <QRegularExpression>

#include "cli/page_ops.h"
#include "cli/value_excerpt.h"
#include "pages/common/value_rules.h"
#include "pages/main/main_description.h"
#include "pages/main/main_exchange.h"
#include "pages/main/main_input.h"

namespace pw::cli {
namespace {

using mainpage::MainDisplay;
using mainpage::MainValues;

const QString& kIp = mainpage::fields::Ip().key;
const QString& kAccount = mainpage::fields::Account().key;
const QString& kPassword = mainpage::fields::Password().key;
const QString& kSwitch = mainpage::fields::Switch().key;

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
  return (mainpage::fields::Ip().caption + QStringLiteral("%1不对：应是四个0~255的数，用“.”隔开，如 192.168.1.1")).arg(Quoted(ip));
}

MaybeRefusal Check(const FieldMap& values) {
  // Before the messages below quote the values.
  if (auto refusal = NoControlCharacters(mainpage::fields::Ip().caption, values.value(kIp))) return refusal;
  if (auto refusal = NoControlCharacters(mainpage::fields::Switch().caption, values.value(kSwitch))) return refusal;
  const QString ip = CheckIp(values.value(kIp));
  if (!ip.isEmpty()) return Refusal{Refusal::Kind::Invalid, {mainpage::fields::Ip().caption}, ip};
  if (values.contains(kSwitch) && !SwitchValue(values.value(kSwitch)))
    return Refusal{Refusal::Kind::Invalid, {mainpage::fields::Switch().caption},
                   QStringLiteral("电话开关%1不对：应是 on 或 off").arg(Quoted(values.value(kSwitch)))};
  return std::nullopt;
}

MainValues Values(const FieldMap& values, const QString& dealerPassword) {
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

void Store(const MainDisplay& shown, Profile& into) {
  FieldMap& main = into.pages[Page::Main];
  const bool ipShown = !shown.ip[0].isEmpty() || !shown.ip[1].isEmpty() ||
                       !shown.ip[2].isEmpty() || !shown.ip[3].isEmpty();
  main.insert(kIp, ipShown ? QStringList(shown.ip.begin(), shown.ip.end()).join(QLatin1Char('.'))
                           : QString());
  main.insert(kAccount, shown.account);
  main.insert(kPassword, shown.password);
  // A stored byte other than 0 or 1 selects neither button: the switch is left out.
  if (shown.switchOn) main.insert(kSwitch, *shown.switchOn ? QStringLiteral("on") : QStringLiteral("off"));
  else main.remove(kSwitch);
  // What logs in to this radio; saved apart from the dealer page, so that
  // writing the profile to another radio never changes that radio's password.
  if (!shown.dealerPassword.isEmpty()) into.dealerLogin = shown.dealerPassword;
}

}  // namespace

PageOps MainPageOps() {
  PageOps ops;
  ops.page = Page::Main;
  ops.valueRefusal = [](const FieldMap& values) {
    return FirstRefusal({[&] { return Check(values); },
                         [&] { return mainpage::ValueRulesRefusal(Values(values, QString())); }});
  };
  ops.writeRefusal = [valueRefusal = ops.valueRefusal](const QString& port, const QString& dealerPassword,
                                                       const FieldMap& values) {
    return FirstRefusal({[&] { return valueRefusal(values); },
                         [&] { return mainpage::WriteRefusal(port, Values(values, dealerPassword)); }});
  };
  ops.keepsMissingFields = true;
  ops.write = [](const ExchangeContext& c, const FieldMap& values) {
    mainpage::MainPageHooks hooks;
    hooks.values = [&] { return Values(values, c.dealerPassword); };
    hooks.events = c.events;
    return mainpage::WriteMain(c.link, c.messages, c.port, hooks);
  };
  ops.readRefusal = [](const QString& port, const QString& dealerPassword) {
    return mainpage::ReadRefusal(port, Values({}, dealerPassword));
  };
  ops.read = [](const ExchangeContext& c, Profile& into) {
    mainpage::MainPageHooks hooks;
    hooks.values = [&] { return Values({}, c.dealerPassword); };
    hooks.events = c.events;
    hooks.show = [&](const MainDisplay& shown) { Store(shown, into); };
    return mainpage::ReadMain(c.link, c.messages, c.port, hooks);
  };
  return ops;
}

}  // namespace pw::cli
