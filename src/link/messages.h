#pragma once
// Where exchanges report their outcomes. Production shows a modal box titled
// "写码" with one OK button; tests record the texts in order.

#include <QString>

namespace pw {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Returns when the user has closed the message.
  virtual void show(const QString& text) = 0;
};

namespace msg {
// The texts shared by every page.
inline const QString kLoginFailed = QStringLiteral("请检查串口与对讲机是否连接或者经销商密码错误!");
inline const QString kPortInUse = QStringLiteral("串口已经被使用!");
inline const QString kWriteOk = QStringLiteral("写入成功!");
inline const QString kWriteFailed = QStringLiteral("写入失败!");
inline const QString kReadOk = QStringLiteral("读取成功!");
inline const QString kReadFailed = QStringLiteral("读取失败!");
inline const QString kWriteNeedsFields = QStringLiteral("请先选择串口或者文本框不能为空!");
inline const QString kReadNeedsPassword = QStringLiteral("请选择串口或者经销商密码不能为空!");
// The cable or the radio went away during an exchange (unplugged, switched
// off, the line hung up), whichever step it was at: never the dealer
// password's fault, nor another program's.
inline const QString kLinkLost = QStringLiteral("写码线或对讲机已断开，请重新连接后再试!");
}  // namespace msg

}  // namespace pw
