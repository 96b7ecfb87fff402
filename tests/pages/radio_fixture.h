#pragma once
// A simulated radio on a virtual-time link, and a sink that records messages.

#include <gtest/gtest.h>

#include <QStringList>

#include "sim/radio.h"
#include "support/virtual_link.h"
#include "support/hex.h"
#include "support/recording_sink.h"

namespace pw::test {

class RadioFixture : public ::testing::Test {
 protected:
  sim::Radio radio;
  sim::VirtualLink link{radio};
  RecordingSink sink;

  // Every write as spaced hex ("57 00 50 ..."), for readable failures.
  QStringList sentHex() const {
    QStringList out;
    for (const QByteArray& w : link.writes()) out << QString::fromLatin1(Spaced(w));
    return out;
  }
  QByteArray memory(int address, int count) const { return radio.memory().mid(address, count); }
  void store(int address, const QByteArray& bytes) { radio.memory().replace(address, bytes.size(), bytes); }
  bool nothingSent() const { return link.events().isEmpty(); }
  // Runs `f` once, after the wait that follows the n-th write (1-based).
  void afterWrite(int n, std::function<void()> f) {
    auto done = std::make_shared<bool>(false);
    link.onTurn = [this, n, f, done](qint64) {
      if (!*done && link.writes().size() == n) {
        *done = true;
        f();
      }
    };
  }
};

// A read reply as it stands in ReplyHex: the 4 header bytes the radio sends
// (the read command itself), then the data, two upper-case digits per byte.
inline QByteArray ReplyText(int address, const QByteArray& data) {
  QByteArray header;
  header.append('R');
  header.append(char(address >> 8));
  header.append(char(address & 0xFF));
  header.append(char(data.size()));
  return (header + data).toHex().toUpper();
}

// The login and echo-off commands every page with echo-off starts with.
inline QStringList LoginHex(const QByteArray& password) {
  const QString login = QString::fromLatin1(Spaced(QByteArray("RKMB_DRX") + password));
  return {QStringLiteral("41 54 45 30 0D"), QStringLiteral("41 54 45 30 0D"), login};
}

}  // namespace pw::test
