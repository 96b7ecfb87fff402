/*
 * Ties the boot page together: the two field descriptions carry captions and memory rows,
 * Exchanges binds their keys to the window's values, and Description gathers it all for display
 * and lookup. Each object is a function-local static built on its first call, so the builders can
 * call one another without depending on initialisation order between files.
 */
#include "pages/boot/boot_description.h"

#include "pages/boot/boot_exchange.h"
#include "pages/boot/boot_input.h"
#include "pages/boot/boot_layout.h"
#include "pages/common/hooked_exchanges.h"

namespace pw::boot {
namespace fields {

const FieldDescription& Message1() {
  static const FieldDescription f{
      QStringLiteral("message1"), QStringLiteral("开机信息1"), QStringLiteral("boot1"), layout::kMessage1, {}, true};
  return f;
}

const FieldDescription& Message2() {
  static const FieldDescription f{
      QStringLiteral("message2"), QStringLiteral("开机信息2"), QStringLiteral("boot2"), layout::kMessage2, {}, true};
  return f;
}

}  // namespace fields

// Each row joins a key to the member a write takes and the member a read fills; the key comes from
// the field description, so the two cannot disagree.
const Hooked& Exchanges() {
  static const Hooked page =
      Hooked::Of(page_name::kBoot, &BootValues::dealerPassword,
                 {{fields::Message1().key, &BootValues::message1, &BootDisplay::message1},
                  {fields::Message2().key, &BootValues::message2, &BootDisplay::message2}},
                 ValueRulesRefusal, WriteRefusal, WriteBootMessages, ReadBootMessages);
  return page;
}

const PageDescription& Description() {
  static const PageDescription page = [] {
    PageDescription p{
        page_name::kBoot, QStringLiteral("开机信息"), {}, {layout::kFields.begin(), layout::kFields.end()}};
    p.fields = {fields::Message1(), fields::Message2()};
    p.exchanges = Exchanges().exchanges();
    return p;
  }();
  return page;
}

}  // namespace pw::boot
