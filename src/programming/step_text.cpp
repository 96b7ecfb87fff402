#include "programming/step_text.h"

namespace pw::programming {

QString StepText(const ExchangeEvent& event) {
  using K = ExchangeEvent::Kind;
  switch (event.kind) {
    case K::AttemptBegun:
      // The count tells a retry from the first try.
      return event.attempt > 1 ? QStringLiteral("登录（第%1次）").arg(event.attempt) : QStringLiteral("登录");
    case K::LoggedIn:
      return event.direction == Direction::Write ? QStringLiteral("写入") : QStringLiteral("读取");
    case K::Written: return QStringLiteral("读回校验");
    case K::WriteNotAcknowledged: return QStringLiteral("写入未被确认");
    case K::ReadShort: return QStringLiteral("回复不完整");
    case K::NotVerified: return QStringLiteral("读回不符");
    case K::Verified: return QStringLiteral("校验通过");
    case K::HungUp: return QStringLiteral("串口在通讯中断开");
    case K::WrittenUnverified: return QStringLiteral("已写入但未校验");
    case K::Stopped: return QStringLiteral("已中断，不再发送");
    case K::Begun:
    case K::PortNotOpened:
    case K::ReadBack:
    case K::Succeeded: break;
  }
  return QString();
}

}  // namespace pw::programming
