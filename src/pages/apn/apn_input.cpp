/*
 * Judges APN names and passwords by their encoded size, key by key and as whole values, with both
 * paths reading their limits from the same layout rows.
 */
#include "pages/apn/apn_input.h"

#include "pages/apn/apn_description.h"
#include "pages/apn/apn_region.h"
#include "pages/common/value_rules.h"

namespace pw::apn {

// The limit counts bytes, not characters: 15 Chinese characters take 30 of the 31, which leaves
// room for one ASCII letter.
KeyDecision NameKey(const QString& text, const QString& selected, const QString& typed) {
  return ByteLimitedKey(text, selected, typed, layout::kName.maxText(), true);
}

KeyDecision PasswordKey(const QString& text, const QString& selected, const QString& typed) {
  return ByteLimitedKey(text, selected, typed, layout::kPassword.maxText(), false);
}

MaybeRefusal ValueRulesRefusal(const ApnValues& v) {
  const QString name = fields::Name().caption;
  const QString password = fields::Password().caption;
  return FirstRefusal({
      [&] { return NoControlCharacters(name, v.name); },
      [&] { return BytesUpTo(name, v.name, layout::kName.maxText()); },
      [&] { return NoControlCharacters(password, v.password); },
      [&] { return BytesUpTo(password, v.password, layout::kPassword.maxText()); },
      [&] {
        // The encoded bytes are dropped; the calls run only so that a character cp936 cannot
        // represent becomes a refusal.
        return EncodingRefusal([&] {
          NameData(v);
          PasswordData(v);
        });
      },
  });
}

}  // namespace pw::apn
