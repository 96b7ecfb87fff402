// Values that arrive without being typed (options, files, profiles, plans)
// obey the rules of the window's field they belong to: one table over every
// page, and for the fields a key rule limits, a value passes exactly when the
// window would let it be typed key by key.
#include <gtest/gtest.h>

#include <functional>

#include "pages/apn/apn_input.h"
#include "pages/boot/boot_input.h"
#include "pages/dealer/dealer_input.h"
#include "pages/gps/gps_input.h"
#include "pages/main/main_input.h"

namespace pw {
namespace {

// One value set and the verdict expected of it. The check is a callable, so it runs inside the
// loop, where the trace already names the case.
struct Case {
  const char* what;
  std::function<MaybeRefusal()> check;
  QString refusedField;  // empty: accepted
};

// Starts from values the rules accept and applies one change, so a refusal can be put down to that
// change. The untouched set is itself a case, "main as typed", which guards this assumption.
mainpage::MainValues Main(std::function<void(mainpage::MainValues&)> change) {
  mainpage::MainValues v;
  v.ip = {"10", "0", "0", "1"};
  v.account = "1001";
  v.password = "pw";
  change(v);
  return v;
}

// The same scheme for the GPS page: five acceptable values, then the caller's change.
gps::GpsValues Gps(std::function<void(gps::GpsValues&)> change) {
  gps::GpsValues v{"708219", "1.2.3.4", "80", "12345", "7"};
  change(v);
  return v;
}

// Covers content as well as length: control characters, blanks, signs and Chinese text are refused
// in some fields and accepted in others. The account refuses Chinese, for example, while the APN
// name takes it, and the APN password may hold a blank.
TEST(ValueRules, EachPageRefusesWhatItsWindowWouldNeverTake) {
  using M = mainpage::MainValues;
  using G = gps::GpsValues;
  const Case cases[] = {
      {"main as typed", [] { return mainpage::ValueRulesRefusal(Main([](M&) {})); }, ""},
      {"an empty account", [] { return mainpage::ValueRulesRefusal(Main([](M& v) { v.account = ""; })); }, ""},
      {"an IP number of 256", [] { return mainpage::ValueRulesRefusal(Main([](M& v) { v.ip[3] = "256"; })); },
       "IP地址"},
      {"an IP number with a sign", [] { return mainpage::ValueRulesRefusal(Main([](M& v) { v.ip[0] = "+1"; })); },
       "IP地址"},
      {"an IP number of four digits",
       [] { return mainpage::ValueRulesRefusal(Main([](M& v) { v.ip[1] = "0001"; })); }, "IP地址"},
      {"an escape in the account",
       [] { return mainpage::ValueRulesRefusal(Main([](M& v) { v.account = "\x1b[31mX"; })); }, "账号"},
      {"a blank in the account", [] { return mainpage::ValueRulesRefusal(Main([](M& v) { v.account = "a b"; })); },
       "账号"},
      {"Chinese in the account", [] { return mainpage::ValueRulesRefusal(Main([](M& v) { v.account = "门店"; })); },
       "账号"},
      {"16 letters of account", [] { return mainpage::ValueRulesRefusal(Main([](M& v) { v.account = QString(16, 'a'); })); },
       "账号"},
      {"a NUL in the password",
       [] { return mainpage::ValueRulesRefusal(Main([](M& v) { v.password = QString("a") + QChar(0) + "b"; })); },
       "密码"},
      {"a new dealer password of 7",
       [] {
         return mainpage::ValueRulesRefusal(Main([](M& v) {
           // The flag is what makes this text count. Seven characters are refused when it is set,
           // while the next case leaves it alone and the same seven pass.
           v.setNewDealerPassword = true;
           v.newDealerPassword = "1234567";
         }));
       },
       "经销商新密码"},
      {"an unticked new dealer password is not judged",
       [] { return mainpage::ValueRulesRefusal(Main([](M& v) { v.newDealerPassword = "1234567"; })); }, ""},
      {"dealer: six", [] { return dealer::ValueRulesRefusal({"708219", "abc123"}); }, ""},
      {"dealer: seven", [] { return dealer::ValueRulesRefusal({"708219", "1234567"}); }, "经销商新密码"},
      {"dealer: a blank", [] { return dealer::ValueRulesRefusal({"708219", "ab cd"}); }, "经销商新密码"},
      {"apn as typed", [] { return apn::ValueRulesRefusal({"708219", "中国移动", "p w"}); }, ""},
      {"apn: a tab in the name", [] { return apn::ValueRulesRefusal({"708219", "cm\tnet", "pw"}); }, "APN名称"},
      {"apn: 16 bytes of password", [] { return apn::ValueRulesRefusal({"708219", "cmnet", QString(16, 'p')}); },
       "APN密码"},
      {"boot as typed", [] { return boot::ValueRulesRefusal({"708219", "欢迎使用", ""}); }, ""},
      {"boot: a line break", [] { return boot::ValueRulesRefusal({"708219", "a", "b\nc"}); }, "开机信息2"},
      {"boot: 19 bytes alone", [] { return boot::ValueRulesRefusal({"708219", QString(19, 'a'), ""}); },
       "开机信息1"},
      {"gps as typed", [] { return gps::ValueRulesRefusal(Gps([](G&) {})); }, ""},
      {"gps: a blank in the address", [] { return gps::ValueRulesRefusal(Gps([](G& v) { v.address = "a b"; })); },
       "GPS服务器地址"},
      {"gps: a comma in the address", [] { return gps::ValueRulesRefusal(Gps([](G& v) { v.address = "a,1"; })); },
       "GPS服务器地址"},
      {"gps: 26 bytes of address",
       [] { return gps::ValueRulesRefusal(Gps([](G& v) { v.address = QString(26, 'a'); })); }, "GPS服务器地址"},
      {"gps: a blank in the port", [] { return gps::ValueRulesRefusal(Gps([](G& v) { v.port = "8 0"; })); },
       "GPS服务器端口"},
      {"gps: six digits of port", [] { return gps::ValueRulesRefusal(Gps([](G& v) { v.port = "123456"; })); },
       "GPS服务器端口"},
      {"gps: a dash in the device ID", [] { return gps::ValueRulesRefusal(Gps([](G& v) { v.deviceId = "1-2"; })); },
       "终端手机号(设备ID)"},
      {"gps: 13 characters of terminal ID",
       [] { return gps::ValueRulesRefusal(Gps([](G& v) { v.terminalId = QString(13, '1'); })); },
       "终端注册(终端ID)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MaybeRefusal refusal = c.check();
    if (c.refusedField.isEmpty()) {
      // The message is read only if the expectation fails, which is when a refusal exists; on
      // success the streamed part is not evaluated.
      EXPECT_FALSE(refusal) << refusal->message.toStdString();
    } else {
      // ASSERT, not EXPECT, because the next line dereferences the refusal. A missing one ends the
      // whole test, so the cases after it are not run.
      ASSERT_TRUE(refusal);
      // The whole list is compared, so a refusal that names a second field besides the expected
      // one fails too.
      EXPECT_EQ(refusal->fields, QStringList{c.refusedField});
    }
  }
}

// Whether the key rule lets the text be typed into an empty field, key by key.
bool Typeable(const KeyRule& rule, const QString& text) {
  QString field;
  for (const QChar c : text) {
    // The rule sees what has been typed so far, which is how length limits take effect: with
    // "1234567" in the new dealer password, six keys are accepted and the seventh is refused with
    // "123456" in the field. Any action other than Accept counts as not typeable.
    if (rule(field, QString(), QString(c)).action != KeyAction::Accept) return false;
    field += c;
  }
  return true;
}

// Ties two separate implementations together, the key rule used while typing and the check on
// finished values. A change to the limits or the allowed characters of one must be made in the
// other as well.
TEST(ValueRules, AValuePassesExactlyWhenTheWindowWouldLetItBeTyped) {
  // Every sample is tried on every rule, whether or not it suits the field. The lengths come in
  // neighbouring pairs, 6 and 7, 12 and 13, 15 and 16, to catch a limit that is off by one on
  // either side.
  const QStringList samples = {"1",     "abc123", "123456",   "1234567", "ab cd", "a-b",  "门店",
                               "A1b2C", "x\x1b",  "00000000", QString(12, 'z'),   QString(13, 'z'),
                               QString(15, '9'),  QString(16, '9')};
  struct Rule {
    const char* field;
    KeyRule typing;
    // Puts the text into one field of an otherwise acceptable set, so that a refusal speaks about
    // this field alone.
    std::function<MaybeRefusal(const QString&)> value;
  };
  const Rule rules[] = {
      {"account", mainpage::FieldKeyRule(mainpage::FieldKind::Account),
       [](const QString& t) { return mainpage::ValueRulesRefusal(Main([&](auto& v) { v.account = t; })); }},
      {"account password", mainpage::FieldKeyRule(mainpage::FieldKind::AccountPassword),
       [](const QString& t) { return mainpage::ValueRulesRefusal(Main([&](auto& v) { v.password = t; })); }},
      {"new dealer password", dealer::PasswordKey,
       [](const QString& t) { return dealer::ValueRulesRefusal({"708219", t}); }},
      {"GPS port", gps::PortKey, [](const QString& t) { return gps::ValueRulesRefusal(Gps([&](auto& v) { v.port = t; })); }},
      {"device ID", gps::IdKey,
       [](const QString& t) { return gps::ValueRulesRefusal(Gps([&](auto& v) { v.deviceId = t; })); }},
  };
  for (const Rule& r : rules)
    for (const QString& s : samples) {
      SCOPED_TRACE(std::string(r.field) + ": " + s.toStdString());
      // Equality fails in both directions: when a value passes that could not be typed, and when
      // one is refused that could. For "ab cd" in the new dealer password both sides are false.
      EXPECT_EQ(!r.value(s).has_value(), Typeable(r.typing, s));
    }
}

}  // namespace
}  // namespace pw
