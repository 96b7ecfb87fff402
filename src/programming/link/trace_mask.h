#pragma once
// Which bytes of a trace are secrets: the dealer password of a login, and the
// passwords a write frame carries or a read reply returns (the fields the
// regions' layout tables mark secret). Pure; a trace shows each as "**".
//
// Every password seen (logged in with, written, read back) is remembered, and
// each of its occurrences is masked wherever it appears afterwards, in both
// directions: a radio that sends something before its echo ("\r\nRING\r\n")
// shifts the echo, not the mask. A read reply is found by its header, so the
// password fields in it are masked where they are, and nothing beside them.

#include <QByteArray>
#include <QList>
#include <QString>

namespace pw::programming {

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
  static QString Hex(const QByteArray& bytes, const QList<bool>& secret, int from = 0);
  void learn(const QByteArray& secret);
  // Marks every occurrence of a remembered password in `bytes`.
  void markKnown(const QByteArray& bytes, QList<bool>& secret) const;
  // Marks (and learns) the password fields of the read reply in the bytes
  // received since the read frame.
  void markReadReply(QList<bool>& secret);

  QList<QByteArray> secrets_;
  QByteArray readFrame_;  // the last frame sent, when it was a read
  QByteArray received_;   // everything received since the last frame sent
};

}  // namespace pw::programming
