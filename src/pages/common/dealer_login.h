#pragma once
// The dealer password as the login sends it: the text of the main window's
// field, in cp936, with no length limit of its own.

#include <QByteArray>
#include <QString>

#include "link/text_field.h"

namespace pw {

inline QByteArray DealerLogin(const QString& dealerPassword) {
  return TextBytes(dealerPassword, QStringLiteral("经销商密码"));
}

}  // namespace pw
