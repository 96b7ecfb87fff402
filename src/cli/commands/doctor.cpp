// pocwriter-cli doctor: what stops programming cables from working on this
// system, each problem explained with the command that fixes it. On Linux
// nothing is opened or changed (opening a port would raise DTR and RTS on a
// radio), unless --port names a radio whose answer times the dealer asks for.
// On Windows each COM port is opened once and closed: Windows tells nothing
// else about a port another program holds.
#include "cli/commands/commands.h"
#include "cli/commands/options.h"
#include "cli/commands/subcommand.h"
#include "cli/programming_names.h"
#include "cli/run/record_choice.h"
#include "host/adapter_drivers.h"
#include "host/ports/port_holders.h"
#include "host/setup_check.h"
#include "link/protocol.h"
#include "programming/exit_codes.h"
#include "programming/run/record_keeper.h"
#include "record/health.h"
#include "record/location_choice.h"

namespace pw::cli {
namespace {

// The udev rule of the package: ModemManager leaves the cables alone and the
// user at the seat may open them.
const QString kUdevRule = QStringLiteral("70-pocwriter.rules");

// As built by default it is a finding without a problem; an empty `fix` prints no remedy line.
struct Finding {
  bool problem = false;
  QString text;
  QString fix;  // the command that fixes it, when there is one
};

class Report {
 public:
  explicit Report(Io& io) : io_(io) {}
  void heading(const QString& text) { io_.out(text + QLatin1Char('\n')); }
  void add(const Finding& f) {
    problems_ += f.problem ? 1 : 0;
    io_.out(QStringLiteral("  %1 %2\n").arg(f.problem ? QStringLiteral("[问题]") : QStringLiteral("[正常]"), f.text));
    if (!f.fix.isEmpty()) io_.out(QStringLiteral("         解决：%1\n").arg(f.fix));
  }
  int problems() const { return problems_; }
  // A problem told in words of its own (the radio's read) counts too.
  void countProblem() { ++problems_; }

 private:
  Io& io_;
  int problems_ = 0;
};

// The description may span several lines; they are joined with ， to keep the heading on one line.
// A port with nothing known about it is headed by its path alone.
void PortHeading(const host::PortIdentity& id, Report& report) {
  QString described = host::DescribeIdentity(id);
  described.replace(QLatin1Char('\n'), QStringLiteral("，"));
  report.heading(described.isEmpty() ? QStringLiteral("串口 %1").arg(id.path)
                                     : QStringLiteral("串口 %1（%2）").arg(id.path, described));
}

#ifndef Q_OS_WIN
// Turns the verdict on a device's owner, group and mode into words and a remedy. Every verdict but
// Ok counts as a problem.
Finding AccessFinding(const QString& port, const host::DeviceAccess& access) {
  switch (host::JudgeAccess(access)) {
    case host::AccessVerdict::Ok:
      return {false, QStringLiteral("当前用户可以打开"), QString()};
    case host::AccessVerdict::Missing:
      return {true, QStringLiteral("设备不存在（适配器未插上，或已被拔出）"), QString()};
    // The -a matters in the command shown: usermod -G without it would replace the user's other
    // supplementary groups instead of adding one.
    case host::AccessVerdict::JoinGroup:
      return {true,
              QStringLiteral("没有权限打开：设备属于用户组 %1，当前用户不在该组").arg(access.group),
              QStringLiteral("sudo usermod -aG %1 \"$USER\"，然后注销并重新登录").arg(access.group)};
    // Kept apart from JoinGroup because a session gets its groups at login: running usermod again
    // would change nothing.
    case host::AccessVerdict::LogInAgain:
      return {true,
              QStringLiteral("没有权限打开：当前用户已加入用户组 %1，但本次登录还没有生效").arg(access.group),
              QStringLiteral("注销并重新登录（或重新启动）")};
    // No group membership helps here, so the remedy is the udev rule. The adapter has to be
    // plugged in again because the rule is applied when the device appears.
    case host::AccessVerdict::NoGroupGrants:
      return {true,
              QStringLiteral("没有权限打开：设备 %1 不允许任何用户组读写，加入用户组也无济于事").arg(port),
              QStringLiteral("安装 pocwriter 软件包（它的 udev 规则 %1 允许本机登录的用户打开写码线），"
                             "然后拔下再插上适配器")
                  .arg(kUdevRule)};
  }
  // Reached only by a verdict without a case above; gives a finding with no problem and no text.
  return {};
}

// True when the user may open the port and no other program holds it.
bool CheckPort(const host::PortIdentity& id, const host::SystemPaths& paths, bool modemManagerRuns,
               Report& report) {
  PortHeading(id, report);
  const host::DeviceAccess access = host::ReadDeviceAccess(id.path, paths);
  const Finding accessFinding = AccessFinding(id.path, access);
  report.add(accessFinding);
  if (!access.exists) return false;

  const QList<host::PortHolder> holders = host::FindPortHolders(id.path, paths);
  if (!holders.isEmpty()) {
    QStringList pids;
    for (const host::PortHolder& h : holders) pids << QString::number(h.pid);
    report.add({true, QStringLiteral("正被%1占用，写码软件无法打开").arg(host::DescribeHolders(holders)),
                QStringLiteral("关闭该程序；或 kill %1").arg(pids.join(QLatin1Char(' ')))});
  }

  if (modemManagerRuns && id.vendorId) {
    const std::optional<bool> ignored = host::ModemManagerIgnores(id.path, paths);
    if (ignored == false)
      report.add({true,
                  QStringLiteral("ModemManager 会探测这根线：它向串口发送 AT 命令，对讲机会把这些当作命令"),
                  QStringLiteral("安装 pocwriter 软件包（udev 规则 %1 让 ModemManager 避开写码线），"
                                 "然后 sudo udevadm control --reload && sudo udevadm trigger；"
                                 "或者 sudo systemctl disable --now ModemManager")
                      .arg(kUdevRule)});
  }
  return !accessFinding.problem && holders.isEmpty();
}
#endif

#ifdef Q_OS_WIN
// A COM port opens, or why not. Windows names no program that holds a port.
Finding OpenFinding(const QString& port, const LinkFactory& links) {
  std::unique_ptr<Link> link = links(port);
  link->setDeviceName(ResolvePortName(port));
  try {
    link->open();
  } catch (const LinkError& e) {
    switch (e.cause()) {
      case OpenFailure::Missing:
        return {true, QStringLiteral("设备不存在（适配器未插上，或已被拔出）：%1").arg(e.reason()), QString()};
      case OpenFailure::InUse:
        return {true, QStringLiteral("正被其他程序占用，写码软件无法打开：%1").arg(e.reason()),
                QStringLiteral("关闭正在使用 %1 的程序（另一个写码软件、串口调试工具等），再试一次").arg(port)};
      case OpenFailure::NotSerialPort:
        return {true, QStringLiteral("不是串口：%1").arg(e.reason()), QString()};
      default:
        return {true, QStringLiteral("无法打开：%1").arg(e.reason()), QString()};
    }
  }
  link->close();
  return {false, QStringLiteral("可以打开"), QString()};
}

// A cable whose driver is missing or broken has no COM port; Device Manager
// lists it with a problem code.
void CheckAdapterDrivers(Io& io, Report& report) {
  report.heading(QStringLiteral("USB 串口适配器的驱动"));
  // These adapters have no COM port, so the loop over the known ports cannot show them and the
  // device list is searched instead.
  const QList<host::AdapterProblem> problems = host::AdaptersWithProblems(io.pnpDevices());
  if (problems.isEmpty())
    report.add({false, QStringLiteral("没有驱动有问题的写码线适配器"), QString()});
  for (const host::AdapterProblem& p : problems)
    report.add({true, QStringLiteral("%1（%2 芯片）：%3，它没有串口").arg(p.device, p.chip, p.why), p.fix});
}

#endif

// The record as the other commands choose it (--history, the environment,
// the setting, the user's file), looked at without changing it.
void CheckRecord(const CommandLine& cl, Io& io, Report& report) {
  report.heading(QStringLiteral("编程记录"));
  // Chosen for keeping a record, as a command that writes would choose it, so the finding fits
  // what such a command would meet.
  const record::LocationChoice choice = record::ChooseLocation(RecordSources(cl, io), record::RecordPurpose::Keep);
  // The order matters: turned off and no location are normal states and end the check without a
  // problem, an error ends it with one, and only after all three tests may `location` be
  // dereferenced.
  if (choice.turnedOff) {
    report.add({false, QStringLiteral("已关闭（设置 %1）").arg(QLatin1String(record::kEnabledSetting)), QString()});
    return;
  }
  if (choice.error) {
    report.add({true, choice.error->message, QString()});
    return;
  }
  if (!choice.location) {
    report.add({false, QStringLiteral("没有指定编程记录"), QString()});
    return;
  }
  // A setting that is absent, not a number, zero or negative falls back to the default: "30" gives
  // 30 seconds, while "abc", "0" and "-5" give kDefaultTimeoutSeconds.
  bool ok = false;
  int seconds = io.recordSetting(QLatin1String(record::kTimeoutSetting)).toInt(&ok);
  if (!ok || seconds <= 0) seconds = record::kDefaultTimeoutSeconds;
  for (const record::HealthFinding& f : record::CheckRecordHealth(*choice.location, seconds))
    report.add({f.problem, f.text, f.fix});
}

// The read's failures that say something about the radio, its cable or its
// port: problems found. A file that cannot be written, a refused value or a
// stop keep their own codes.
bool ReadFailed(int code) {
  return code == kExitPortError || code == kExitLoginFailed || code == kExitReadFailed || code == kExitUnverified;
}

}  // namespace

int Doctor(const CommandLine& cl, Io& io, const LinkFactory& links) {
  Report report(io);
  const host::SystemPaths paths = io.systemPaths();

  // The port to read is checked as every listed one is, also when the
  // system does not list it (a pseudo-terminal, an adapter just pulled).
  QStringList checked = cl.extraPorts;
  if (!cl.port.isEmpty()) checked.append(cl.port);
  const QList<host::PortIdentity> known = KnownPorts(checked, io);
  bool portUsable = true;
  if (known.isEmpty()) {
    report.heading(QStringLiteral("串口"));
    report.add({false, QStringLiteral("没有找到串口：插上写码线后再运行一次本检查"), QString()});
  }
#ifdef Q_OS_WIN
  Q_UNUSED(paths);
  for (const host::PortIdentity& id : known) {
    PortHeading(id, report);
    const Finding opens = OpenFinding(id.path, links);
    report.add(opens);
    if (id.path == cl.port && opens.problem) portUsable = false;
  }
  CheckAdapterDrivers(io, report);
#else
  const bool modemManagerRuns = host::ProgramRuns(QStringLiteral("ModemManager"), paths);
  for (const host::PortIdentity& id : known)
    if (!CheckPort(id, paths, modemManagerRuns, report) && id.path == cl.port) portUsable = false;

  report.heading(QStringLiteral("ModemManager"));
  if (!modemManagerRuns)
    report.add({false, QStringLiteral("没有运行"), QString()});
  else if (host::UdevRuleInstalled(kUdevRule, paths))
    report.add({false, QStringLiteral("正在运行；udev 规则 %1 已安装，它会避开写码线").arg(kUdevRule), QString()});
  else
    report.add({true,
                QStringLiteral("正在运行，会探测新插入的写码线（向对讲机发送 AT 命令）；udev 规则 %1 没有安装")
                    .arg(kUdevRule),
                QStringLiteral("安装 pocwriter 软件包；或者 sudo systemctl disable --now ModemManager")});

  report.heading(QStringLiteral("brltty（盲文显示器服务）"));
  const std::optional<QString> brltty = host::InstalledVersion(QStringLiteral("brltty"), paths);
  if (!brltty)
    report.add({false, QStringLiteral("没有安装"), QString()});
  else if (host::BrlttyGrabsCh340(*brltty))
    report.add({true,
                QStringLiteral("已安装的版本 %1 会把 CH340 写码线当作盲文显示器占用，串口随即消失").arg(*brltty),
                QStringLiteral("本机不使用盲文显示器时：sudo apt-get remove brltty；"
                               "否则把 brltty 升级到 6.5 或更新的版本")});
  else
    report.add({false, QStringLiteral("已安装的版本 %1 不会占用 CH340 写码线").arg(*brltty), QString()});
#endif

  report.heading(QStringLiteral("设置文件"));
  const QString settings = io.settingsFile();
  if (host::ReadableByOthers(settings))
    report.add({true,
                QStringLiteral("%1 保存默认的经销商密码，但其他用户也能读取").arg(settings),
                QStringLiteral("chmod 600 \"%1\"").arg(settings)});
  else
    report.add({false, QStringLiteral("其他用户不能读取默认的经销商密码"), QString()});

  CheckRecord(cl, io, report);

  if (!cl.port.isEmpty()) {
    io.out(QStringLiteral("\n%1 上对讲机的回答时间\n").arg(cl.port));
    // Not opened under another program, nor tried where it cannot open:
    // every open raises DTR and RTS on whatever hangs on the line.
    if (!portUsable) {
      report.add({true, QStringLiteral("没有读取对讲机：先解决上面串口 %1 的问题").arg(cl.port), QString()});
    } else {
      const int read = DoctorTiming(cl, io, links);
      if (ReadFailed(read))
        report.countProblem();
      else if (read != kExitOk)
        return read;
    }
  }

  io.out(report.problems() == 0 ? QStringLiteral("\n没有发现问题。\n")
                                : QStringLiteral("\n发现 %1 个问题。\n").arg(report.problems()));
  return report.problems() == 0 ? kExitOk : kExitSetupProblems;
}

namespace {

void DeclareDoctor(host::HelpingParser& p) {
#ifdef Q_OS_WIN
  p.setApplicationDescription(QStringLiteral(
      "检查本机能否使用写码线：各串口能否打开（每个串口打开一次再关上）、"
      "USB 串口适配器的驱动、编程记录；\n"
      "每个问题附有解决的办法。没有问题时退出码为 0，有问题时为 12"
      "（--port 的串口有问题、对讲机读取没有成功，也算问题）。"));
#else
  p.setApplicationDescription(QStringLiteral(
      "检查本机能否使用写码线：各串口的权限与占用、ModemManager、brltty、设置文件的权限；\n"
      "每个问题附有解决的命令。没有问题时退出码为 0，有问题时为 12"
      "（--port 的串口有问题、对讲机读取没有成功，也算问题）。"));
#endif
  p.addOption({QStringLiteral("extra-port"), QStringLiteral("把这个路径也检查（可重复），例如伪终端"),
               QStringLiteral("路径")});
  p.addOption({QStringLiteral("port"),
               QStringLiteral("也像列出的串口一样检查这个串口（权限、占用它的程序），再以规定的等待"
                              "读取一次它上面的对讲机，列出每个回答的时间，并判断 quick 等待方式是否适合它"
                              "（不写入任何内容；串口有问题时不读取）"),
               QStringLiteral("端口")});
}

// The secrets are checked here too, since the read that --port asks for may need the dealer
// password. Without --port the string stays empty, which Doctor takes as no timing read.
Mistake FillDoctor(const host::HelpingParser& p, CommandLine& cl) {
  if (auto mistake = TakeExtraPorts(p, cl)) return mistake;
  if (auto mistake = OneSourcePerSecret(cl)) return mistake;
  cl.port = p.value(QStringLiteral("port"));
  return std::nullopt;
}

}  // namespace

const Subcommand kDoctorCommand{QStringLiteral("doctor"),
                                {QStringLiteral("doctor [--extra-port 路径]... [--port 端口]")},
                                &DeclareDoctor, kExchangeOptions, &FillDoctor, &Doctor};

}  // namespace pw::cli
