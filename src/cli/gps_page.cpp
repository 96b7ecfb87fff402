// The GPS server, device ID and terminal ID through the GPS window's exchange.
#include "cli/page_ops.h"
#include "pages/common/region_read.h"
#include "pages/gps/gps_description.h"
#include "pages/gps/gps_exchange.h"
#include "pages/gps/gps_input.h"

namespace pw::cli {
namespace {

const QString& kAddress = gps::fields::Address().key;
const QString& kPort = gps::fields::Port().key;
const QString& kDeviceId = gps::fields::DeviceId().key;
const QString& kTerminalId = gps::fields::TerminalId().key;

// Braces fill GpsValues by position: dealer password, address, port, device ID, terminal ID. Keep
// that order, or a value lands in another field.
gps::GpsValues Values(const FieldMap& values, const QString& dealerPassword) {
  return {dealerPassword, values.value(kAddress), values.value(kPort), values.value(kDeviceId),
          values.value(kTerminalId)};
}

}  // namespace

PageOps GpsPageOps() {
  PageOps ops;
  ops.page = Page::Gps;
  // The GPS read stores the echo-off command in the radio: a write never
  // reads first, so it needs every field.
  ops.valueRefusal = [](const FieldMap& values) { return gps::ValueRulesRefusal(Values(values, QString())); };
  // Captures a copy of valueRefusal, so the check does not depend on the local `ops` after the
  // return. The value rules are listed first and run without a password; the second check also
  // gets the port and the password.
  ops.writeRefusal = [valueRefusal = ops.valueRefusal](const QString& port, const QString& dealerPassword,
                                                       const FieldMap& values) {
    return FirstRefusal({[&] { return valueRefusal(values); },
                         [&] { return gps::WriteRefusal(port, Values(values, dealerPassword)); }});
  };
  ops.write = [](const ExchangeContext& c, const FieldMap& values) {
    gps::GpsHooks hooks;
    // Borrows `values` and `c` by reference, so the hook must not be called after this write has
    // returned.
    hooks.values = [&] { return Values(values, c.dealerPassword); };
    hooks.events = c.events;
    return gps::WriteGps(c.link, c.messages, c.port, hooks);
  };
  ops.readRefusal = [](const QString& port, const QString& dealerPassword) {
    return ReadRefusal(port, dealerPassword);
  };
  ops.read = [](const ExchangeContext& c, Profile& into) {
    gps::GpsHooks hooks;
    // A read supplies nothing but the password, so the four fields come from an empty map.
    hooks.values = [&] { return Values({}, c.dealerPassword); };
    hooks.events = c.events;
    // Replaces the whole GPS page of `into` and leaves its other pages alone; if this is never
    // called, `into` stays as it was.
    hooks.show = [&](const gps::GpsDisplay& shown) {
      into.pages[Page::Gps] = {{kAddress, shown.address},
                               {kPort, shown.port},
                               {kDeviceId, shown.deviceId},
                               {kTerminalId, shown.terminalId}};
    };
    return gps::ReadGps(c.link, c.messages, c.port, hooks);
  };
  return ops;
}

}  // namespace pw::cli
