#include "cli/fields.h"

namespace pw::cli {

QList<Page> AllPages() { return {Page::Main, Page::Apn, Page::Boot, Page::Gps, Page::Dealer}; }

QString PageName(Page page) {
  switch (page) {
    case Page::Main: return QStringLiteral("main");
    case Page::Apn: return QStringLiteral("apn");
    case Page::Boot: return QStringLiteral("boot");
    case Page::Gps: return QStringLiteral("gps");
    case Page::Dealer: return QStringLiteral("dealer");
  }
  return QString();
}

QString PageTitle(Page page) {
  switch (page) {
    case Page::Main: return QStringLiteral("主设置");
    case Page::Apn: return QStringLiteral("APN设置");
    case Page::Boot: return QStringLiteral("开机信息");
    case Page::Gps: return QStringLiteral("GPS设置");
    case Page::Dealer: return QStringLiteral("经销商密码");
  }
  return QString();
}

std::optional<Page> PageFromName(const QString& name) {
  for (Page page : AllPages())
    if (PageName(page) == name) return page;
  return std::nullopt;
}

const QList<Field>& Fields() {
  static const QList<Field> fields = {
      {Page::Main, "ip", "ip", "IP地址", {}},
      {Page::Main, "account", "account", "账号", {}, true},
      {Page::Main, "password", "password", "密码", "POCWRITER_PASSWORD"},
      {Page::Main, "switch", "switch", "电话", {}, true},
      {Page::Apn, "name", "apn-name", "APN名称", {}},
      {Page::Apn, "password", "apn-password", "APN密码", "POCWRITER_APN_PASSWORD"},
      {Page::Boot, "message1", "boot1", "开机信息1", {}, true},
      {Page::Boot, "message2", "boot2", "开机信息2", {}, true},
      {Page::Gps, "address", "gps-address", "GPS服务器地址", {}},
      {Page::Gps, "port", "gps-port", "GPS服务器端口", {}},
      {Page::Gps, "deviceId", "device-id", "终端手机号(设备ID)", {}},
      {Page::Gps, "terminalId", "terminal-id", "终端注册(终端ID)", {}},
      // Named "newPassword" so that nothing a read saves can be taken for it: a
      // read reports the password the radio holds as the profile's login.
      {Page::Dealer, "newPassword", "new-dealer-password", "经销商新密码", "POCWRITER_NEW_DEALER_PASSWORD"},
  };
  return fields;
}

QList<Field> FieldsOf(Page page) {
  QList<Field> out;
  for (const Field& f : Fields())
    if (f.page == page) out.append(f);
  return out;
}

const Field* FieldByOption(const QString& option) {
  for (const Field& f : Fields())
    if (f.option == option) return &f;
  return nullptr;
}

const Field* FieldByKey(Page page, const QString& key) {
  for (const Field& f : Fields())
    if (f.page == page && f.key == key) return &f;
  return nullptr;
}

}  // namespace pw::cli
