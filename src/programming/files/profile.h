#pragma once
// A profile: the settings of some pages of one radio, as saved by
// `read --all` and written back by `write --profile`. Pure conversions to and
// from the JSON of a profile file; files themselves are profile_file.h's job.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>
#include <variant>

#include "programming/fields.h"

namespace pw::programming {

struct Profile {
  QMap<Page, FieldMap> pages;
  // The dealer password the radio held when it was read: it logs in, it is
  // never written. Only a dealer page's "newPassword" changes the password.
  std::optional<QString> dealerLogin;

  bool has(Page page) const { return pages.contains(page); }
  bool isEmpty() const { return pages.isEmpty(); }
  bool operator==(const Profile& o) const { return pages == o.pages && dealerLogin == o.dealerLogin; }
};

// `over` wins field by field; pages and fields it lacks come from `base`.
Profile Overlay(const Profile& base, const Profile& over);

// The same profile without any secret field or login (a page left with no
// field at all is kept, empty, so that it is still written).
Profile WithoutSecrets(const Profile& profile);

// Indented JSON, pages in write order, fields in table order.
QByteArray ProfileToJson(const Profile& profile);

// Either the profile or a message that says what is wrong with the text.
std::variant<Profile, QString> ProfileFromJson(const QByteArray& json);

}  // namespace pw::programming
