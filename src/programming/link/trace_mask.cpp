#include "programming/link/trace_mask.h"

#include <algorithm>

#include "link/frames.h"
#include "pages/secret_fields.h"

namespace pw::programming {
namespace {

constexpr int kHeader = 4;  // 'W'/'R', address high, address low, count

int AddressOf(const QByteArray& frame) {
  return (static_cast<unsigned char>(frame[1]) << 8) | static_cast<unsigned char>(frame[2]);
}

void Mark(QList<bool>& secret, int from, int count) {
  for (int i = std::max(from, 0); i < from + count && i < secret.size(); ++i) secret[i] = true;
}

// The password a counted field holds from `pos` on: its text, as far as the
// bytes reach, and whether all of it is there. A count the field cannot hold
// (0xFF of erased memory) says nothing of where a password ends: the whole
// field is taken, and none of it is a password to look for elsewhere.
QByteArray CountedText(const QByteArray& bytes, int pos, const MemoryField& f, bool* learnable) {
  const int count = static_cast<unsigned char>(bytes[pos]);
  const bool valid = count <= f.maxText();
  const QByteArray text = bytes.mid(pos + 1, valid ? count : f.maxText());
  *learnable = valid && text.size() == count;
  return text;
}

}  // namespace

// A password's count byte is masked with it: the count tells its length.
bool TraceMask::SecretAddress(int address) {
  for (const MemoryField& f : SecretFields())
    if (address >= f.address && address < f.end()) return true;
  return false;
}

QString TraceMask::Hex(const QByteArray& bytes, const QList<bool>& secret, int from) {
  QStringList out;
  for (int i = from; i < bytes.size(); ++i)
    out.append(secret[i] ? QStringLiteral("**") : QString::fromLatin1(bytes.mid(i, 1).toHex().toUpper()));
  return out.join(QLatin1Char(' '));
}

void TraceMask::learn(const QByteArray& secret) {
  if (!secret.isEmpty() && !secrets_.contains(secret)) secrets_.append(secret);
}

void TraceMask::markKnown(const QByteArray& bytes, QList<bool>& secret) const {
  for (const QByteArray& s : secrets_)
    for (qsizetype at = bytes.indexOf(s); at >= 0; at = bytes.indexOf(s, at + 1)) Mark(secret, int(at), int(s.size()));
}

void TraceMask::markReadReply(QList<bool>& secret) {
  // The last copy of the read frame is the reply's header; one before it is
  // the radio's echo of the frame.
  const qsizetype header = received_.lastIndexOf(readFrame_);
  if (header < 0) return;
  const int address = AddressOf(readFrame_);
  const int count = static_cast<unsigned char>(readFrame_[3]);
  for (const MemoryField& f : SecretFields()) {
    if (f.address < address || f.address >= address + count) continue;
    const int pos = int(header) + kHeader + f.address - address;
    if (pos >= received_.size()) continue;
    bool whole = false;
    const QByteArray text = CountedText(received_, pos, f, &whole);
    Mark(secret, pos, 1 + int(text.size()));
    if (whole) learn(text);
  }
}

QString TraceMask::sent(const QByteArray& bytes) {
  QList<bool> secret(bytes.size(), false);
  readFrame_.clear();
  received_.clear();
  const QByteArray login(frames::kLoginPrefix);
  if (bytes.startsWith(login)) {
    learn(bytes.mid(login.size()));
  } else if (bytes.size() > kHeader && bytes[0] == 'W') {
    const int address = AddressOf(bytes);
    for (int i = kHeader; i < bytes.size(); ++i) secret[i] = SecretAddress(address + i - kHeader);
    for (const MemoryField& f : SecretFields()) {
      const int pos = kHeader + f.address - address;
      if (pos < kHeader || pos >= bytes.size()) continue;
      bool whole = false;
      const QByteArray text = CountedText(bytes, pos, f, &whole);
      if (whole) learn(text);
    }
  } else if (bytes.size() == kHeader && bytes[0] == 'R') {
    readFrame_ = bytes;
  }
  markKnown(bytes, secret);
  return Hex(bytes, secret);
}

QString TraceMask::received(const QByteArray& bytes) {
  // Judged over everything since the frame: a password split over two chunks
  // is still one occurrence.
  received_ += bytes;
  QList<bool> secret(received_.size(), false);
  if (!readFrame_.isEmpty()) markReadReply(secret);
  markKnown(received_, secret);
  // The start of a password at the end of a chunk is masked now: its rest
  // may only come with the next chunk, after this one is written.
  for (const QByteArray& s : secrets_)
    for (int k = int(std::min<qsizetype>(s.size() - 1, received_.size())); k > 0; --k)
      if (received_.endsWith(s.left(k))) {
        Mark(secret, int(received_.size()) - k, k);
        break;
      }
  return Hex(received_, secret, int(received_.size() - bytes.size()));
}

}  // namespace pw::programming
