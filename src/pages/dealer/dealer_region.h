#pragma once
// The dealer password region of the radio's memory (dealer_layout.h draws
// it): one counted text. The login of this window uses the current password
// typed here, not the main window's.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "pages/dealer/dealer_layout.h"

namespace pw::dealer {

inline constexpr std::uint16_t kAddress = layout::kRead.address;
inline constexpr int kReadCount = layout::kRead.count;
inline constexpr int kReplyLength = layout::kRead.replyLength();

inline const QString kNeedsPasswords = QStringLiteral("经销商密码不能为空!");
inline const QString kChangeOk = QStringLiteral("修改成功!");
inline const QString kChangeFailed = QStringLiteral("修改失败!");

struct DealerValues {
  QString oldPassword;  // Edit1
  QString newPassword;  // Edit2
};

// The login password bytes (Edit1). Throws InputRefused.
QByteArray LoginPassword(const DealerValues& v);
// CountedText of Edit2. Throws InputRefused for more than 7 bytes or a
// character cp936 cannot represent.
QByteArray NewPasswordData(const DealerValues& v);

// "" when the 24-character read-back holds the text of Edit2, "11" otherwise.
QString VerifyDealerPasswordReply(const QByteArray& reply, const DealerValues& screen);

}  // namespace pw::dealer
