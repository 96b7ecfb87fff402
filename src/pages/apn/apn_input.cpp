#include "pages/apn/apn_input.h"

#include "pages/apn/apn_region.h"

namespace pw::apn {

KeyDecision NameKey(const QString& text, const QString& selected, const QString& typed) {
  return ByteLimitedKey(text, selected, typed, kNameMaxBytes, true);
}

KeyDecision PasswordKey(const QString& text, const QString& selected, const QString& typed) {
  return ByteLimitedKey(text, selected, typed, kPasswordMaxBytes, false);
}

}  // namespace pw::apn
