#pragma once
// The read shared by the APN, boot message and GPS windows: the port and the
// dealer password are checked, then up to three attempts of login, read frame
// and length check; a whole reply is shown and "读取成功!" follows.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "link/link.h"
#include "link/messages.h"
#include "link/protocol.h"

namespace pw {

struct RegionRead {
  std::uint16_t address;
  int count;   // bytes read; a whole reply is 2 * (4 + count) characters
  int waitMs;  // after the read frame
  LoginOptions login;
  std::function<void(Protocol&)> afterLogin;  // may be empty
};

Outcome ReadRegion(Link& link, MessageSink& messages, const QString& port,
                   const std::function<QString()>& dealerPassword, const RegionRead& read,
                   const std::function<void(const QByteArray& reply)>& show);

}  // namespace pw
