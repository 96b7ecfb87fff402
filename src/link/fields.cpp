/*
 * Builds count-prefixed text fields as raw bytes and takes such fields back out of a reply held as
 * hex text. DecodeCountedField reads the count through ByteAt and unhexes that many bytes, and
 * SplitItems cuts decoded text into items. The functions share no state.
 */
#include "link/fields.h"

namespace pw {

std::optional<QByteArray> PaddedField(const QByteArray& text) {
  if (text.size() > 15) return std::nullopt;
  QByteArray field;
  field.reserve(16);
  field.append(char(text.size()));
  field.append(text);
  // Fill brings every field to 16 bytes: "abc" becomes 03 61 62 63 and twelve FF.
  field.append(15 - text.size(), char(0xFF));
  return field;
}

QByteArray CountedText(const QByteArray& text) {
  QByteArray field;
  field.append(char(text.size() & 0xFF));
  field.append(text);
  return field;
}

int ByteAt(const QByteArray& reply, int pos) {
  if (pos < 1 || pos + 1 > reply.size()) return -1;
  bool ok = false;
  const int value = reply.mid(pos - 1, 2).toInt(&ok, 16);
  return ok ? value : -1;
}

DecodedField DecodeCountedField(const QByteArray& reply, int pos, int width, int lowest,
                                int highest) {
  DecodedField out;
  // One byte of the width is the count itself, so width 16 allows at most 15 text bytes.
  if (highest > width - 1) highest = width - 1;  // never read past the slice
  out.count = ByteAt(reply, pos);
  if (out.count < lowest || out.count > highest) return out;
  const QByteArray hex = reply.mid(pos + 1, 2 * out.count);
  // A reply cut off inside the text is rejected, with the count still reported.
  if (hex.size() != 2 * out.count) return out;
  out.text = QByteArray::fromHex(hex);
  out.accepted = true;
  return out;
}

namespace {
bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }
}  // namespace

QList<QByteArray> SplitItems(const QByteArray& text, char delimiter) {
  QList<QByteArray> items;
  const int n = text.size();
  int i = 0;
  auto at = [&](int k) { return static_cast<unsigned char>(text[k]); };
  while (i < n && IsBlank(at(i))) ++i;
  while (i < n) {
    QByteArray item;
    if (text[i] == '"') {
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          // A doubled quote inside quotes stands for one literal quote.
          if (i + 1 < n && text[i + 1] == '"') {
            item.append('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item.append(text[i++]);
      }
    } else {
      while (i < n && text[i] != delimiter && !IsBlank(at(i))) item.append(text[i++]);
    }
    items.append(item);
    while (i < n && IsBlank(at(i))) ++i;
    if (i < n && text[i] == delimiter) {
      // A delimiter as the very last byte leaves an empty item after it: "a," gives "a" and "".
      if (i == n - 1) {
        items.append(QByteArray());
        ++i;
        break;
      }
      ++i;
      while (i < n && IsBlank(at(i))) ++i;
    }
  }
  return items;
}

}  // namespace pw
