#include "pages/main/main_description.h"

#include "pages/main/main_layout.h"

namespace pw::mainpage {
namespace fields {

const FieldDescription& Ip() {
  static const FieldDescription f{QStringLiteral("ip"), QStringLiteral("IP地址"), QStringLiteral("ip"), layout::kIp};
  return f;
}

const FieldDescription& Account() {
  static const FieldDescription f{
      QStringLiteral("account"), QStringLiteral("账号"), QStringLiteral("account"), layout::kAccount, {}, true, true};
  return f;
}

const FieldDescription& Password() {
  static const FieldDescription f{QStringLiteral("password"), QStringLiteral("密码"), QStringLiteral("password"),
                                  layout::kPassword, QStringLiteral("POCWRITER_PASSWORD")};
  return f;
}

const FieldDescription& Switch() {
  static const FieldDescription f{
      QStringLiteral("switch"), QStringLiteral("电话"), QStringLiteral("switch"), layout::kSwitch, {}, true};
  return f;
}

}  // namespace fields

const PageDescription& Description() {
  static const PageDescription page = [] {
    PageDescription p{page_name::kMain, QStringLiteral("主设置"), {}, {layout::kFields.begin(), layout::kFields.end()}};
    p.fields = {fields::Ip(), fields::Account(), fields::Password(), fields::Switch()};
    p.exchanges = Exchanges().exchanges();
    return p;
  }();
  return page;
}

}  // namespace pw::mainpage
