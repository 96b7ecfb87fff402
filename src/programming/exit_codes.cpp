#include "programming/exit_codes.h"

#include "link/stop_request.h"

namespace pw::programming {

ExitCode ExitCodeFor(Outcome outcome, Direction direction) {
  switch (outcome) {
    case Outcome::Ok: return kExitOk;
    case Outcome::Refused: return kExitRefused;
    // Each port has a link of its own here, so a busy link is another program's doing.
    case Outcome::PortError:
    case Outcome::Busy: return kExitPortError;
    case Outcome::LoginFailed: return kExitLoginFailed;
    case Outcome::Failed: return direction == Direction::Write ? kExitWriteFailed : kExitReadFailed;
    case Outcome::Unverified: return kExitUnverified;
    case Outcome::Interrupted: return kExitInterrupted;
  }
  return kExitWriteFailed;
}

int ProcessExitCode(int code) {
  if (code != kExitInterrupted) return code;
  constexpr int kInterruptSignal = 2;  // SIGINT, the same number on every platform
  const int signal = stop::Signal();
  return 128 + (signal > 0 ? signal : kInterruptSignal);
}

QString ResultWord(ExitCode code) {
  switch (code) {
    case kExitOk: return QStringLiteral("ok");
    case kExitUsage: return QStringLiteral("usage");
    case kExitRefused: return QStringLiteral("refused");
    case kExitPortError: return QStringLiteral("port-error");
    case kExitLoginFailed: return QStringLiteral("login-failed");
    case kExitWriteFailed: return QStringLiteral("write-failed");
    case kExitReadFailed: return QStringLiteral("read-failed");
    case kExitFileError: return QStringLiteral("file-error");
    case kExitBatchFailed: return QStringLiteral("batch-failed");
    case kExitUnverified: return QStringLiteral("unverified");
    case kExitDiffers: return QStringLiteral("differs");
    case kExitSetupProblems: return QStringLiteral("setup-problems");
    case kExitNotRecorded: return QStringLiteral("not-recorded");
    case kExitInterrupted: return QStringLiteral("interrupted");
  }
  return QStringLiteral("failed");
}

QString ExitCodeHelp() {
  return QStringLiteral(
      "退出码:\n"
      "  0  成功（写入已校验，或读取完成）\n"
      "  2  命令行有误\n"
      "  3  输入被拒绝，未发送任何数据\n"
      "  4  串口无法打开，或在通讯中断开（写码线拔出、对讲机关机）\n"
      "  5  登录失败（对讲机未连接或经销商密码错误）\n"
      "  6  写入或校验失败\n"
      "  7  读取失败\n"
      "  8  文件无法读取或写入\n"
      "  9  批量写入中有未成功的行（见报告）\n"
      "  10 已写入对讲机但未经校验：对讲机可能已被改写\n"
      "  11 verify 发现对讲机中的设置与配置文件不同\n"
      "  12 doctor 发现需要解决的问题\n"
      "  13 编程记录无法打开或写入：其余读写照常完成；需要记录的写入（检查账号、保存备份）未发送任何数据\n"
      "  130 被 Ctrl+C 中断：正在进行的写入没有发出设置（已发出而未校验时为 10）\n"
      "  129 被 SIGHUP 中断（终端关闭），143 被 SIGTERM 中断，同上\n");
}

}  // namespace pw::programming
