#include "cli/trace_mask.h"

#include "link/frames.h"
#include "pages/secret_fields.h"

namespace pw::cli {
namespace {

constexpr int kHeader = 4;  // 'W'/'R', address high, address low, count

int AddressOf(const QByteArray& frame) {
  return (static_cast<unsigned char>(frame[1]) << 8) | static_cast<unsigned char>(frame[2]);
}

}  // namespace

// A password's count byte is masked with it: the count tells its length.
bool TraceMask::SecretAddress(int address) {
  for (const MemoryField& f : SecretFields())
    if (address >= f.address && address < f.end()) return true;
  return false;
}

QString TraceMask::Hex(const QByteArray& bytes, const QList<bool>& secret) {
  QStringList out;
  for (int i = 0; i < bytes.size(); ++i)
    out.append(i < secret.size() && secret[i] ? QStringLiteral("**")
                                              : QString::fromLatin1(bytes.mid(i, 1).toHex().toUpper()));
  return out.join(QLatin1Char(' '));
}

QString TraceMask::sent(const QByteArray& bytes) {
  QList<bool> secret(bytes.size(), false);
  readAddress_ = -1;
  readCount_ = 0;
  const QByteArray login(frames::kLoginPrefix);
  if (bytes.startsWith(login)) {
    for (int i = login.size(); i < bytes.size(); ++i) secret[i] = true;
  } else if (bytes.size() > kHeader && bytes[0] == 'W') {
    for (int i = kHeader; i < bytes.size(); ++i) secret[i] = SecretAddress(AddressOf(bytes) + i - kHeader);
  } else if (bytes.size() == kHeader && bytes[0] == 'R') {
    readAddress_ = AddressOf(bytes);
    readCount_ = static_cast<unsigned char>(bytes[3]);
  }
  lastSent_ = bytes;
  lastSentSecret_ = secret;
  receivedSinceSend_ = 0;
  return Hex(bytes, secret);
}

// A radio that echoes its commands sends the frame back before its answer, so
// a received byte is masked when it is a secret counted either way: as an echo
// of the frame, or as a reply byte with or without the echo before it.
bool TraceMask::receivedSecret(int p) const {
  if (p < lastSentSecret_.size() && lastSentSecret_[p]) return true;
  if (readAddress_ < 0) return false;
  for (int offset : {kHeader, kHeader + int(lastSent_.size())}) {
    const int i = p - offset;
    if (i >= 0 && i < readCount_ && SecretAddress(readAddress_ + i)) return true;
  }
  return false;
}

QString TraceMask::received(const QByteArray& bytes) {
  QList<bool> secret(bytes.size(), false);
  for (int i = 0; i < bytes.size(); ++i) secret[i] = receivedSecret(receivedSinceSend_ + i);
  receivedSinceSend_ += bytes.size();
  return Hex(bytes, secret);
}

}  // namespace pw::cli
