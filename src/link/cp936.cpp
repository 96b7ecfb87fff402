#include "link/cp936.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utf16.h>

#include <memory>
#include <vector>

namespace pw::cp936 {
namespace {

// Windows code page 936 as ICU names it (0x80 = U+20AC).
constexpr const char* kConverterName = "windows-936-2000";
// Bytes that are not valid cp936 are kept as these code points.
constexpr UChar32 kRawByteBase = 0x10FF00;

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenConverter() {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(kConverterName, &status));
  if (U_FAILURE(status)) return nullptr;
  return converter;
}

// Each byte ICU cannot map becomes its own private-use code point.
void KeepRawBytes(const void*, UConverterToUnicodeArgs* args, const char* codeUnits,
                  int32_t length, UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to do
  *status = U_ZERO_ERROR;
  for (int32_t i = 0; i < length; ++i) {
    const UChar32 cp = kRawByteBase + static_cast<unsigned char>(codeUnits[i]);
    UChar units[2] = {U16_LEAD(cp), U16_TRAIL(cp)};
    ucnv_cbToUWriteUChars(args, units, 2, 0, status);
  }
}

// Private-use code points of raw bytes go back out as those bytes; any other
// unmappable character stops the conversion.
void RestoreRawBytes(const void* context, UConverterFromUnicodeArgs* args, const UChar*,
                     int32_t, UChar32 codePoint, UConverterCallbackReason reason,
                     UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;
  if (reason == UCNV_UNASSIGNED && codePoint >= kRawByteBase &&
      codePoint <= kRawByteBase + 0xFF) {
    *status = U_ZERO_ERROR;
    const char byte = static_cast<char>(codePoint - kRawByteBase);
    ucnv_cbFromUWriteBytes(args, &byte, 1, 0, status);
    return;
  }
  *static_cast<bool*>(const_cast<void*>(context)) = true;  // leaves *status failing
}

}  // namespace

std::optional<QByteArray> encode(const QString& text) {
  if (text.isEmpty()) return QByteArray();
  Converter converter = OpenConverter();
  if (!converter) return std::nullopt;
  bool unencodable = false;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(converter.get(), RestoreRawBytes, &unencodable, nullptr, nullptr,
                        &status);
  if (U_FAILURE(status)) return std::nullopt;
  std::vector<char> out(static_cast<size_t>(text.size()) * 4 + 8);
  const int32_t n = ucnv_fromUChars(converter.get(), out.data(), int32_t(out.size()),
                                    reinterpret_cast<const UChar*>(text.utf16()),
                                    int32_t(text.size()), &status);
  if (U_FAILURE(status) || unencodable) return std::nullopt;
  QByteArray bytes(out.data(), n);
  // A raw-byte code point typed or pasted (not read from a radio) can make bytes
  // that read back as another character: U+10FF41 would be written as "A". What
  // would not read back as the text itself cannot be written.
  if (decode(bytes) != text) return std::nullopt;
  return bytes;
}

QString decode(const QByteArray& bytes) {
  if (bytes.isEmpty()) return QString();
  Converter converter = OpenConverter();
  if (!converter) return QString();
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter.get(), KeepRawBytes, nullptr, nullptr, nullptr, &status);
  std::vector<UChar> out(static_cast<size_t>(bytes.size()) * 2 + 8);
  const int32_t n = ucnv_toUChars(converter.get(), out.data(), int32_t(out.size()),
                                  bytes.constData(), int32_t(bytes.size()), &status);
  if (U_FAILURE(status)) return QString();
  return QString(reinterpret_cast<const QChar*>(out.data()), n);
}

}  // namespace pw::cp936
