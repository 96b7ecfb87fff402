#include "pages/gps/gps_description.h"

#include "pages/common/hooked_exchanges.h"
#include "pages/gps/gps_exchange.h"
#include "pages/gps/gps_input.h"
#include "pages/gps/gps_layout.h"

namespace pw::gps {
namespace fields {

// Address and port share one counted text in the radio.
const FieldDescription& Address() {
  static const FieldDescription f{QStringLiteral("address"), QStringLiteral("GPS服务器地址"),
                                  QStringLiteral("gps-address"), layout::kAddressPort};
  return f;
}

const FieldDescription& Port() {
  static const FieldDescription f{QStringLiteral("port"), QStringLiteral("GPS服务器端口"), QStringLiteral("gps-port"),
                                  layout::kAddressPort};
  return f;
}

const FieldDescription& DeviceId() {
  static const FieldDescription f{QStringLiteral("deviceId"), QStringLiteral("终端手机号(设备ID)"),
                                  QStringLiteral("device-id"), layout::kDeviceId, {}, false, true};
  return f;
}

const FieldDescription& TerminalId() {
  static const FieldDescription f{QStringLiteral("terminalId"), QStringLiteral("终端注册(终端ID)"),
                                  QStringLiteral("terminal-id"), layout::kTerminalId, {}, false, true};
  return f;
}

}  // namespace fields

const Hooked& Exchanges() {
  static const Hooked page =
      Hooked::Of(page_name::kGps, &GpsValues::dealerPassword,
                 {{fields::Address().key, &GpsValues::address, &GpsDisplay::address},
                  {fields::Port().key, &GpsValues::port, &GpsDisplay::port},
                  {fields::DeviceId().key, &GpsValues::deviceId, &GpsDisplay::deviceId},
                  {fields::TerminalId().key, &GpsValues::terminalId, &GpsDisplay::terminalId}},
                 ValueRulesRefusal, WriteRefusal, WriteGps, ReadGps);
  return page;
}

const PageDescription& Description() {
  static const PageDescription page = [] {
    PageDescription p{page_name::kGps, QStringLiteral("GPS设置"), {}, {layout::kFields.begin(), layout::kFields.end()}};
    p.fields = {fields::Address(), fields::Port(), fields::DeviceId(), fields::TerminalId()};
    // The read stores the echo-off command in the radio: a write never reads
    // first, so it needs every field.
    p.exchanges = Exchanges().exchanges();
    // Its read stores the echo-off command in the radio first: not something a
    // backup may do behind the user's back.
    p.readChangesRadio = true;
    p.backedUp = false;
    return p;
  }();
  return page;
}

}  // namespace pw::gps
