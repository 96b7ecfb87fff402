#pragma once
// Which bytes of a trace are secrets: the dealer password of a login, and the
// passwords a write frame carries or a read reply returns (the fields the
// regions' layout tables mark secret). Pure; a trace shows each as "**".

#include <QByteArray>
#include <QList>
#include <QString>

namespace pw::cli {

class TraceMask {
 public:
  // Hex text of a frame about to be sent, secrets masked. Remembers the frame,
  // so that the reply that follows can be placed in the radio's memory.
  QString sent(const QByteArray& bytes);
  // Hex text of bytes received after the last frame sent, secrets masked.
  QString received(const QByteArray& bytes);

  // True for the addresses of the radio's memory that hold a password.
  static bool SecretAddress(int address);

 private:
  static QString Hex(const QByteArray& bytes, const QList<bool>& secret);
  bool receivedSecret(int position) const;

  QByteArray lastSent_;
  QList<bool> lastSentSecret_;
  int readAddress_ = -1;
  int readCount_ = 0;
  int receivedSinceSend_ = 0;
};

}  // namespace pw::cli
