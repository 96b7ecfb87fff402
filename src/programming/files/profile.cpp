/*
 * Converts profiles to and from JSON text and combines them in memory; no file is opened here.
 * ProfileToJson lays out pages in the order of AllPages, and ProfileFromJson accepts the current
 * version and the older one, refusing pages and fields it does not know by name. A page present
 * with no fields differs from a page left out, and the functions keep that difference. The dealer
 * login travels beside the pages, so each function handles it on its own.
 */
#include "programming/files/profile.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "link/system_error.h"

namespace pw::programming {
namespace {

const QString kFormatKey = QStringLiteral("format");
const QString kFormat = QStringLiteral("pocwriter-profile");
const QString kVersionKey = QStringLiteral("version");
const QString kDealerLoginKey = QStringLiteral("dealerLogin");
// Version 1 kept the dealer password a read found as "dealer": {"password"},
// the key a new dealer password is written from; version 2 keeps it as
// "dealerLogin". Both are read.
constexpr int kVersion = 2;
constexpr int kOldestVersion = 1;

QString AmbiguousDealerPassword() {
  return QStringLiteral(
      "\"dealer\": {\"password\": …} 含义不明：早先的 read --all 在这里保存对讲机原有的经销商密码，"
      "照此写入会把目标对讲机的经销商密码改掉。要用它登录，请改为 \"dealerLogin\": \"…\"（与 \"format\" 同级）；"
      "确实要设置新的经销商密码，请改为 \"dealer\": {\"newPassword\": \"…\"}；都不需要就删除这一项");
}

}  // namespace

// Starts from a copy of base and replaces single fields: {a: 1, b: 2} overlaid with {b: 3} gives
// {a: 1, b: 3}. An empty value in over wins too; only an absent key leaves base alone.
Profile Overlay(const Profile& base, const Profile& over) {
  Profile out = base;
  if (over.dealerLogin) out.dealerLogin = over.dealerLogin;
  for (auto page = over.pages.cbegin(); page != over.pages.cend(); ++page) {
    // operator[] creates a page base lacks, even when over's page is empty, so it still counts as
    // present.
    FieldMap& target = out.pages[page.key()];
    for (auto f = page.value().cbegin(); f != page.value().cend(); ++f) target[f.key()] = f.value();
  }
  return out;
}

Profile WithoutSecrets(const Profile& profile) {
  // Built up from nothing, so dealerLogin is left behind without being removed.
  Profile out;
  for (auto page = profile.pages.cbegin(); page != profile.pages.cend(); ++page) {
    FieldMap kept;
    for (auto f = page.value().cbegin(); f != page.value().cend(); ++f) {
      const Field* field = FieldByKey(page.key(), f.key());
      if (!field || !field->description->secret()) kept.insert(f.key(), f.value());
    }
    // A page that held nothing but a secret (the dealer password) says nothing.
    if (!kept.isEmpty() || page.value().isEmpty()) out.pages.insert(page.key(), kept);
  }
  return out;
}

QByteArray ProfileToJson(const Profile& profile) {
  // QJsonObject would sort the keys alphabetically; a profile reads better in
  // the windows' order, so the text is laid out here and QJsonDocument only
  // escapes the strings.
  QByteArray out = "{\n";
  out += "    \"" + kFormatKey.toUtf8() + "\": \"" + kFormat.toUtf8() + "\",\n";
  out += "    \"" + kVersionKey.toUtf8() + "\": " + QByteArray::number(kVersion);
  if (profile.dealerLogin) {
    // A one-entry object is printed and its outer braces cut off: {"a":"b"} has 9 characters, and
    // the middle 7 are a quoted key and value ready to join.
    const QByteArray value =
        QJsonDocument(QJsonObject{{kDealerLoginKey, *profile.dealerLogin}}).toJson(QJsonDocument::Compact);
    out += ",\n    " + value.mid(1, value.size() - 2);
  }
  for (Page page : AllPages()) {
    if (!profile.has(page)) continue;
    // value() returns a copy; the const reference keeps that temporary alive to the end of this
    // pass of the loop.
    const FieldMap& values = profile.pages.value(page);
    out += ",\n    \"" + PageName(page).toUtf8() + "\": {";
    bool first = true;
    for (const Field& field : FieldsOf(page)) {
      if (!values.contains(field->key)) continue;
      // Let QJsonDocument do the string escaping.
      const QByteArray value =
          QJsonDocument(QJsonObject{{field->key, values.value(field->key)}}).toJson(QJsonDocument::Compact);
      out += (first ? "\n        " : ",\n        ") + value.mid(1, value.size() - 2);
      first = false;
    }
    // A page without fields becomes {}, which ProfileFromJson reads back as a present, empty page.
    out += first ? "}" : "\n    }";
  }
  out += "\n}\n";
  return out;
}

std::variant<Profile, QString> ProfileFromJson(const QByteArray& json) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError)
    return QStringLiteral("不是有效的JSON：%1").arg(DescribeSystemError(error));
  if (!doc.isObject()) return QStringLiteral("配置文件的内容应是一个JSON对象");
  const QJsonObject root = doc.object();
  if (root.value(kFormatKey).toString() != kFormat)
    return QStringLiteral("不是pocwriter配置文件（缺少 \"format\": \"%1\"）").arg(kFormat);
  // A missing or non-integer version gives -1, which the range check refuses.
  const int version = root.value(kVersionKey).toInt(-1);
  if (version < kOldestVersion || version > kVersion)
    return QStringLiteral("配置文件版本%1不受支持（支持的版本：%2–%3）")
        .arg(root.value(kVersionKey).toVariant().toString())
        .arg(kOldestVersion)
        .arg(kVersion);

  Profile profile;
  for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
    if (it.key() == kFormatKey || it.key() == kVersionKey) continue;
    if (it.key() == kDealerLoginKey) {
      if (!it.value().isString()) return QStringLiteral("\"%1\"（登录用的经销商密码）应是字符串").arg(it.key());
      profile.dealerLogin = it.value().toString();
      continue;
    }
    // Anything left after the known root keys must be a page name; a misspelt key stops the load
    // rather than being dropped.
    const auto page = PageFromName(it.key());
    if (!page) return QStringLiteral("未知的页面 \"%1\"").arg(it.key());
    if (!it.value().isObject()) return QStringLiteral("页面 \"%1\" 应是一个JSON对象").arg(it.key());
    FieldMap values;
    const QJsonObject fields = it.value().toObject();
    for (auto f = fields.constBegin(); f != fields.constEnd(); ++f) {
      const Field* field = FieldByKey(*page, f.key());
      // Tested before the unknown-field refusal, so that this key gets the message that lists the
      // choices.
      if (*page == page_name::kDealer && f.key() == QLatin1String("password")) return AmbiguousDealerPassword();
      if (!field) return QStringLiteral("页面 \"%1\" 没有字段 \"%2\"").arg(it.key(), f.key());
      if (!f.value().isString())
        return QStringLiteral("字段 \"%1.%2\"（%3）应是字符串").arg(it.key(), f.key(), field->description->caption);
      values.insert(f.key(), f.value().toString());
    }
    profile.pages.insert(*page, values);
  }
  return profile;
}

}  // namespace pw::programming
