#include "pages/gps/gps_values.h"

#include "pages/common/hooked_exchanges.h"
#include "pages/gps/gps_description.h"
#include "pages/gps/gps_exchange.h"
#include "pages/gps/gps_input.h"

namespace pw::gps {

// The GPS read stores the echo-off command in the radio: a write never reads
// first, so it needs every field (PageDescription::readChangesRadio).
PageExchanges Exchanges() {
  const QString& address = fields::Address().key;
  const QString& port = fields::Port().key;
  const QString& deviceId = fields::DeviceId().key;
  const QString& terminalId = fields::TerminalId().key;
  HookedPage<GpsHooks, GpsValues, GpsDisplay> page;
  page.values = [=](const PageValues& given, const QString& dealerPassword) {
    return GpsValues{dealerPassword, given.value(address), given.value(port), given.value(deviceId),
                     given.value(terminalId)};
  };
  page.valueRules = ValueRulesRefusal;
  page.writeRefusal = WriteRefusal;
  page.write = WriteGps;
  page.read = ReadGps;
  page.found = [=](const GpsDisplay& shown) {
    return PageFound{
        {{address, shown.address}, {port, shown.port}, {deviceId, shown.deviceId}, {terminalId, shown.terminalId}},
        {}};
  };
  return page.exchanges();
}

}  // namespace pw::gps
