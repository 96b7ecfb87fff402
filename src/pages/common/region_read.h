#pragma once
// The read shared by the main page and the APN, boot message and GPS windows:
// the port and the dealer password are checked, then up to three attempts of
// login, read frame and length check; a whole reply is shown and "读取成功!"
// follows.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "pages/common/exchange.h"

namespace pw {

// The labels the refusals name the login's fields by.
inline const QString kPortLabel = QStringLiteral("通讯端口");
inline const QString kDealerPasswordLabel = QStringLiteral("经销商密码");

struct RegionRead {
  std::uint16_t address;
  int count;   // bytes read; a whole reply is 2 * (4 + count) characters
  int waitMs;  // after the read frame
  LoginOptions login;
  std::function<void(Protocol&)> afterLogin;  // may be empty
};

// Every read needs a port and a dealer password that can be sent.
MaybeRefusal ReadRefusal(const QString& port, const QString& dealerPassword);

struct RegionReadHooks {
  std::function<QString()> dealerPassword;           // asked afresh each attempt
  std::function<void(const QByteArray& reply)> show;  // may be empty
  std::function<void()> begin;                        // may be empty
  std::function<void()> end;                          // may be empty
};

Outcome ReadRegion(const ExchangeTarget& target, const RegionRead& read, const RegionReadHooks& hooks);

}  // namespace pw
