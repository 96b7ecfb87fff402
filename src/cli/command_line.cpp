#include "cli/command_line.h"

#include <QCommandLineParser>

#include "cli/exit_codes.h"
#include "cli/value_excerpt.h"
#include "host/help_text.h"
#include "pages/main/main_description.h"
#include "pocwriter_version.h"

namespace pw::cli {
namespace {

using Command = CommandLine::Command;

const QString kProgram = QStringLiteral("pocwriter-cli");

QString FileOption(const QString& secret) { return secret + QStringLiteral("-file"); }
QString AskOption(const QString& secret) { return QStringLiteral("ask-") + secret; }

QString GeneralHelp() {
  return QStringLiteral(
             "pocwriter-cli：在命令行上读写对讲机的设置，与各窗口发送的数据完全相同。\n"
             "\n"
             "用法:\n"
             "  pocwriter-cli ports [--json] [--extra-port 路径]...\n"
             "  pocwriter-cli read main|apn|boot|gps --port 端口 [--json] [--with-passwords]\n"
             "  pocwriter-cli read --all --port 端口 [-o 文件] [--with-passwords]\n"
             "  pocwriter-cli write main|dealer|apn|boot|gps --port 端口 [--ip ...] [--account ...] ...\n"
             "  pocwriter-cli write --profile 文件 --port 端口\n"
             "  pocwriter-cli batch 计划.csv --ports 端口1,端口2,... [--profile 文件] [--report 文件]\n"
             "  pocwriter-cli doctor [--extra-port 路径]...\n"
             "  pocwriter-cli history [--account 账号] [--port 端口] [--since 日期] [--json|--csv] [--with-passwords]\n"
             "  pocwriter-cli history --purge-before 日期\n"
             "  pocwriter-cli restore 记录号 --port 端口\n"
             "  pocwriter-cli verify --profile 文件 --port 端口\n"
             "  pocwriter-cli --version\n"
             "\n"
             "各子命令的选项：pocwriter-cli <子命令> --help\n"
             "串口可写成路径、/dev/serial/by-id/ 或 /dev/serial/by-path/ 下的固定名称，或 serial:序列号。\n"
             "\n"
             "登录用的经销商密码依次取自：--dealer-password-file 文件、--ask-dealer-password\n"
             "（不回显地询问）、环境变量 POCWRITER_DEALER_PASSWORD、设置 dealer/defaultPassword。\n"
             "密码从不写在命令行上：其他用户能在进程列表里看到命令行。\n"
             "\n") +
         ExitCodeHelp();
}

void AddExchangeOptions(host::HelpingParser& p) {
  p.addOption({QStringLiteral("dealer-password-file"),
               QStringLiteral("从文件的第一行读取登录用的经销商密码"), QStringLiteral("文件")});
  p.addOption({QStringLiteral("ask-dealer-password"),
               QStringLiteral("不回显地询问登录用的经销商密码")});
  p.addOption({QStringLiteral("trace"),
               QStringLiteral("把收发的每个字节以十六进制记入文件（密码已遮盖）"), QStringLiteral("文件")});
}

void AddHistoryOption(host::HelpingParser& p) {
  p.addOption({QStringLiteral("history"),
               QStringLiteral("编程记录：postgresql://用户@主机:端口/数据库（密码放在 ~/.pgpass）或 SQLite 文件；"
                              "默认取环境变量 POCWRITER_HISTORY_URL、设置 history/url，否则为用户数据目录中的文件"),
               QStringLiteral("地址")});
}

void AddWriteRecordOptions(host::HelpingParser& p) {
  p.addOption({QStringLiteral("no-backup"),
               QStringLiteral("写入前不读取备份（省略的字段仍会先读取）；不加时，备份存不进编程记录就不写入")});
  p.addOption({QStringLiteral("allow-reuse"),
               QStringLiteral("账号已记录在另一台对讲机上、或在那里的写入没有校验、或编程记录不可用时，仍然写入"
                              "（默认拒绝：同一账号在服务器上会冲突）")});
}

std::optional<QDate> DateOption(const QString& text) {
  const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
  if (!d.isValid()) return std::nullopt;
  return d;
}

void AddFieldOptions(host::HelpingParser& p) {
  for (const Field& f : Fields()) {
    const QString where = QStringLiteral("（%1）").arg(PageName(f.page));
    if (f.secret()) {
      p.addOption({FileOption(f.option),
                   QStringLiteral("从文件的第一行读取%1%2；也可用环境变量 %3").arg(f.label, where, f.env),
                   QStringLiteral("文件")});
      p.addOption({AskOption(f.option), QStringLiteral("不回显地询问%1%2").arg(f.label, where)});
    } else {
      const QString extra = f.option == mainpage::fields::Switch().option ? QStringLiteral("：on 或 off") : QString();
      p.addOption({f.option, f.label + extra + where, QStringLiteral("值")});
    }
  }
  p.addOption({QStringLiteral("profile"), QStringLiteral("配置文件（由 read --all 保存）"),
               QStringLiteral("文件")});
}

// Passwords on the command line are visible to every user in the process list;
// say so instead of Qt's "unknown option".
std::optional<QString> SecretOnCommandLine(const QStringList& unknown) {
  for (const SecretOption& s : SecretOptions()) {
    if (!unknown.contains(s.option)) continue;
    return QStringLiteral(
               "%1不能写在命令行上（其他用户能在进程列表里看到）。请用 --%2 文件、--%3 或环境变量 %4")
        .arg(s.label, FileOption(s.option), AskOption(s.option), s.env);
  }
  return std::nullopt;
}

// Qt's help names the program by its path, speaks English in its headings and
// lines up its columns by characters, not by the columns they take.
QString SubcommandHelp(const host::HelpingParser& p, const QString& command) {
  return p.chineseHelp(
      QStringLiteral("用法: %1 %2 [选项]%3").arg(kProgram, command, p.argumentsSyntax()));
}

UsageError Usage(const QString& message, const QString& command = QString()) {
  const QString hint = command.isEmpty() ? QStringLiteral("pocwriter-cli --help")
                                         : QStringLiteral("pocwriter-cli %1 --help").arg(command);
  return {QStringLiteral("%1\n用法见 %2").arg(message, hint)};
}

std::variant<CommandLine, UsageError> Parse(const QString& command, const QStringList& rest) {
  CommandLine cl;
  host::HelpingParser p;
  p.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示这个子命令的帮助")});
  if (command == QLatin1String("ports")) {
    cl.command = Command::Ports;
    p.setApplicationDescription(QStringLiteral("列出串口，与主窗口的列表相同。"));
    p.addOption({QStringLiteral("extra-port"), QStringLiteral("把这个路径也列出（可重复），例如伪终端"),
                 QStringLiteral("路径")});
    p.addOption({QStringLiteral("json"), QStringLiteral("以JSON输出，每个串口的路径、固定名称和USB信息各为一个字段")});
  } else if (command == QLatin1String("doctor")) {
    cl.command = Command::Doctor;
    p.setApplicationDescription(QStringLiteral(
        "检查本机能否使用写码线：各串口的权限与占用、ModemManager、brltty、设置文件的权限；\n"
        "每个问题附有解决的命令。没有问题时退出码为 0，有问题时为 12。"));
    p.addOption({QStringLiteral("extra-port"), QStringLiteral("把这个路径也检查（可重复），例如伪终端"),
                 QStringLiteral("路径")});
  } else if (command == QLatin1String("read")) {
    cl.command = Command::Read;
    p.setApplicationDescription(QStringLiteral("读取对讲机的设置：消息写到标准错误，设置写到标准输出。"));
    p.addPositionalArgument(QStringLiteral("页面"), QStringLiteral("main、apn、boot 或 gps"));
    p.addOption({QStringLiteral("port"), QStringLiteral("串口，如主窗口的列表所示"), QStringLiteral("端口")});
    p.addOption({QStringLiteral("all"),
                 QStringLiteral("读取主设置、APN和开机信息，输出为配置文件（GPS设置与开机信息共用内存，需单独读取）")});
    p.addOption({QStringLiteral("json"), QStringLiteral("以JSON（配置文件格式）输出")});
    p.addOption({QStringLiteral("with-passwords"), QStringLiteral("输出中包含密码（默认遮盖或省略）")});
    p.addOption({{QStringLiteral("o"), QStringLiteral("output")},
                 QStringLiteral("写入文件（仅所有者可读）而不是标准输出"), QStringLiteral("文件")});
    AddHistoryOption(p);
    AddExchangeOptions(p);
  } else if (command == QLatin1String("write")) {
    cl.command = Command::Write;
    p.setApplicationDescription(QStringLiteral(
        "写入对讲机的设置并读回校验，与窗口发送的数据完全相同。\n"
        "值依次取自：配置文件、环境变量（仅密码）、命令行选项与密码文件。\n"
        "只给出一页的部分字段时，先读取这一页，未给出的字段保留对讲机中原有的值；\n"
        "要清空一个字段请给出空值（如 --boot2 \"\"）。GPS设置的读取会改写对讲机，\n"
        "所以 write gps 须给出全部四个字段。经销商密码只由 --new-dealer-password-file 等\n"
        "或配置文件中的 \"dealer\": {\"newPassword\": …} 修改。"));
    p.addPositionalArgument(QStringLiteral("页面"), QStringLiteral("main、dealer、apn、boot 或 gps；"
                                                                 "省略时写入配置文件中的全部页面"));
    p.addOption({QStringLiteral("port"), QStringLiteral("串口，如主窗口的列表所示"), QStringLiteral("端口")});
    AddFieldOptions(p);
    AddWriteRecordOptions(p);
    AddHistoryOption(p);
    AddExchangeOptions(p);
  } else if (command == QLatin1String("batch")) {
    cl.command = Command::Batch;
    p.setApplicationDescription(QStringLiteral(
        "按计划文件写入多台对讲机，每行一台；各串口并行，每个串口一次一台。\n"
        "行数多于串口时，每批写完后等待换机（按回车继续）。报告CSV列出每行的结果。"));
    p.addPositionalArgument(QStringLiteral("计划.csv"),
                            QStringLiteral("每行一台对讲机；首行为列名（字段选项名，如 account、password，"
                                           "以及 dealer-password），非空单元格覆盖配置文件"));
    p.addOption({QStringLiteral("ports"), QStringLiteral("并行使用的串口，用逗号隔开"),
                 QStringLiteral("端口,...")});
    p.addOption({QStringLiteral("report"), QStringLiteral("报告CSV（默认：计划文件名加 -report）"),
                 QStringLiteral("文件")});
    p.addOption({QStringLiteral("no-pause"),
                 QStringLiteral("一批对讲机写完后不等待换机，直接继续下一批")});
    AddFieldOptions(p);
    AddWriteRecordOptions(p);
    AddHistoryOption(p);
    AddExchangeOptions(p);
  } else if (command == QLatin1String("history")) {
    cl.command = Command::History;
    p.setApplicationDescription(QStringLiteral(
        "列出编程记录，最新的在前：每次读写的时间、工位、用户、串口、页面、结果和值。\n"
        "密码只在给出 --with-passwords 时列出。\n"
        "没有校验的写入列在最后：那台对讲机可能已写入其账号，也可能没有；\n"
        "在那台对讲机上用 verify 确认。"));
    p.addOption({QStringLiteral("account"), QStringLiteral("只列出这个账号的记录"), QStringLiteral("账号")});
    p.addOption({QStringLiteral("port"), QStringLiteral("只列出这个串口的记录"), QStringLiteral("端口")});
    p.addOption({QStringLiteral("since"), QStringLiteral("只列出这一天（含）以后的记录，如 2026-03-01"),
                 QStringLiteral("日期")});
    p.addOption({QStringLiteral("json"), QStringLiteral("以JSON输出")});
    p.addOption({QStringLiteral("csv"), QStringLiteral("以CSV输出")});
    p.addOption({QStringLiteral("with-passwords"), QStringLiteral("输出中包含备份和读取的密码")});
    p.addOption({QStringLiteral("purge-before"),
                 QStringLiteral("删除这一天以前的记录（账号的登记保留）"), QStringLiteral("日期")});
    AddHistoryOption(p);
  } else if (command == QLatin1String("restore")) {
    cl.command = Command::Restore;
    p.setApplicationDescription(QStringLiteral(
        "把一条记录（备份或读取）中的设置写回对讲机，并读回校验，与 write 相同。\n"
        "记录号见 history。"));
    p.addPositionalArgument(QStringLiteral("记录号"), QStringLiteral("history 列出的 # 后的数字"));
    p.addOption({QStringLiteral("port"), QStringLiteral("串口，如主窗口的列表所示"), QStringLiteral("端口")});
    AddWriteRecordOptions(p);
    AddHistoryOption(p);
    AddExchangeOptions(p);
  } else if (command == QLatin1String("verify")) {
    cl.command = Command::Verify;
    p.setApplicationDescription(QStringLiteral(
        "读取对讲机并与配置文件逐字段比较，不写入任何内容：\n"
        "相同时退出码为 0，不同时为 11，并列出每个不同的字段。\n"
        "GPS设置的读取会改写对讲机，所以不比较 GPS 页。"));
    p.addOption({QStringLiteral("profile"), QStringLiteral("配置文件（由 read --all 保存）"),
                 QStringLiteral("文件")});
    p.addOption({QStringLiteral("port"), QStringLiteral("串口，如主窗口的列表所示"), QStringLiteral("端口")});
    AddHistoryOption(p);
    AddExchangeOptions(p);
  } else {
    return Usage(QStringLiteral("未知的子命令%1").arg(Quoted(command)));
  }

  if (!p.parse(QStringList{kProgram + QLatin1Char(' ') + command} + rest)) {
    if (const auto secret = SecretOnCommandLine(p.unknownOptionNames())) return Usage(*secret, command);
    if (cl.command == Command::Batch && p.unknownOptionNames().contains(QStringLiteral("port")))
      return Usage(QStringLiteral("batch 用 --ports 给出串口（用逗号隔开）"), command);
    if (!p.unknownOptionNames().isEmpty())
      return Usage(QStringLiteral("未知的选项 --%1").arg(p.unknownOptionNames().first()), command);
    return Usage(QStringLiteral("命令行有误：%1").arg(p.errorText()), command);
  }
  if (p.isSet(QStringLiteral("help"))) {
    cl.command = Command::Help;
    cl.helpText = SubcommandHelp(p, command);
    return cl;
  }

  const QStringList positional = p.positionalArguments();
  auto value = [&](const char* name) { return p.value(QLatin1String(name)); };
  if (p.optionNames().contains(QStringLiteral("history"))) cl.historyUrl = value("history");
  if (cl.command == Command::History) {
    if (!positional.isEmpty()) return Usage(QStringLiteral("多余的参数%1").arg(Quoted(positional.first())), command);
    cl.account = value("account");
    cl.port = value("port");
    cl.json = p.isSet(QStringLiteral("json"));
    cl.csv = p.isSet(QStringLiteral("csv"));
    cl.withPasswords = p.isSet(QStringLiteral("with-passwords"));
    if (cl.json && cl.csv) return Usage(QStringLiteral("--json 与 --csv 只能用一个"), command);
    for (const char* option : {"since", "purge-before"}) {
      if (!p.isSet(QLatin1String(option))) continue;
      const auto date = DateOption(value(option));
      if (!date)
        return Usage(QStringLiteral("--%1 的日期%2无效：应为 年-月-日，如 2026-03-01")
                         .arg(QLatin1String(option), Quoted(value(option))),
                     command);
      (qstrcmp(option, "since") == 0 ? cl.since : cl.purgeBefore) = *date;
    }
    if (cl.purgeBefore.isValid() &&
        (cl.since.isValid() || !cl.account.isEmpty() || !cl.port.isEmpty() || cl.json || cl.csv || cl.withPasswords))
      return Usage(QStringLiteral("--purge-before 不能与列出记录的选项一起使用"), command);
    return cl;
  }
  if (cl.command == Command::Write || cl.command == Command::Batch || cl.command == Command::Restore) {
    cl.noBackup = p.isSet(QStringLiteral("no-backup"));
    cl.allowReuse = p.isSet(QStringLiteral("allow-reuse"));
  }
  if (cl.command == Command::Restore || cl.command == Command::Verify) {
    cl.tracePath = value("trace");
    if (p.isSet(QStringLiteral("dealer-password-file")))
      cl.secretFiles.insert(kDealerPasswordOption, value("dealer-password-file"));
    if (p.isSet(QStringLiteral("ask-dealer-password"))) cl.askedSecrets.insert(kDealerPasswordOption);
    cl.port = value("port");
    if (cl.port.isEmpty()) return Usage(QStringLiteral("需要 --port"), command);
    if (cl.command == Command::Verify) {
      if (!positional.isEmpty()) return Usage(QStringLiteral("多余的参数%1").arg(Quoted(positional.first())), command);
      cl.profilePath = value("profile");
      if (cl.profilePath.isEmpty()) return Usage(QStringLiteral("需要 --profile"), command);
      return cl;
    }
    if (positional.size() != 1) return Usage(QStringLiteral("需要一个记录号（见 history）"), command);
    QString id = positional.first();
    if (id.startsWith(QLatin1Char('#'))) id.remove(0, 1);
    bool ok = false;
    cl.recordId = id.toLongLong(&ok);
    if (!ok || cl.recordId <= 0) return Usage(QStringLiteral("记录号%1无效").arg(Quoted(positional.first())), command);
    return cl;
  }
  if (cl.command == Command::Ports || cl.command == Command::Doctor) {
    if (!positional.isEmpty()) return Usage(QStringLiteral("多余的参数%1").arg(Quoted(positional.first())), command);
    cl.extraPorts = p.values(QStringLiteral("extra-port"));
    cl.json = cl.command == Command::Ports && p.isSet(QStringLiteral("json"));
    return cl;
  }

  // A page named first, so that options of other pages can be refused by name.
  if (cl.command != Command::Batch) {
    if (positional.size() > 1) return Usage(QStringLiteral("多余的参数%1").arg(Quoted(positional.at(1))), command);
    if (!positional.isEmpty()) {
      cl.page = PageFromName(positional.first());
      if (!cl.page) return Usage(QStringLiteral("未知的页面%1").arg(Quoted(positional.first())), command);
    }
  }
  auto notOfPage = [&](const Field& f) { return cl.page && f.page != *cl.page; };
  auto notOfPageError = [&](const QString& option) {
    return Usage(QStringLiteral("--%1 不属于 %2 页").arg(option, PageName(*cl.page)), command);
  };

  cl.tracePath = value("trace");
  if (p.isSet(QStringLiteral("dealer-password-file")))
    cl.secretFiles.insert(kDealerPasswordOption, value("dealer-password-file"));
  if (p.isSet(QStringLiteral("ask-dealer-password"))) cl.askedSecrets.insert(kDealerPasswordOption);
  if (cl.command != Command::Read) {
    cl.profilePath = value("profile");
    for (const Field& f : Fields()) {
      if (f.secret()) {
        for (const QString& option : {FileOption(f.option), AskOption(f.option)})
          if (p.isSet(option) && notOfPage(f)) return notOfPageError(option);
        if (p.isSet(FileOption(f.option))) cl.secretFiles.insert(f.option, p.value(FileOption(f.option)));
        if (p.isSet(AskOption(f.option))) cl.askedSecrets.insert(f.option);
      } else if (p.isSet(f.option)) {
        if (notOfPage(f)) return notOfPageError(f.option);
        cl.options.pages[f.page].insert(f.key, p.value(f.option));
      }
    }
  }
  for (const QString& secret : cl.askedSecrets)
    if (cl.secretFiles.contains(secret))
      return Usage(QStringLiteral("--%1 与 --%2 只能用一个").arg(FileOption(secret), AskOption(secret)),
                   command);

  if (cl.command == Command::Batch) {
    if (positional.size() != 1) return Usage(QStringLiteral("需要一个计划文件（CSV）"), command);
    cl.planPath = positional.first();
    for (const QString& list : p.values(QStringLiteral("ports")))
      for (const QString& port : list.split(QLatin1Char(',')))
        if (!port.trimmed().isEmpty()) cl.ports.append(port.trimmed());
    if (cl.ports.isEmpty()) return Usage(QStringLiteral("需要 --ports"), command);
    for (int i = 0; i < cl.ports.size(); ++i)
      if (cl.ports.indexOf(cl.ports[i]) != i)
        return Usage(QStringLiteral("串口 %1 出现了两次：每个串口一次只接一台对讲机").arg(cl.ports[i]),
                     command);
    cl.reportPath = value("report");
    cl.noPause = p.isSet(QStringLiteral("no-pause"));
    return cl;
  }

  cl.port = value("port");
  if (cl.port.isEmpty()) return Usage(QStringLiteral("需要 --port"), command);

  if (cl.command == Command::Read) {
    cl.all = p.isSet(QStringLiteral("all"));
    cl.json = p.isSet(QStringLiteral("json")) || cl.all;
    cl.withPasswords = p.isSet(QStringLiteral("with-passwords"));
    cl.outputPath = value("output");
    if (cl.all == cl.page.has_value()) return Usage(QStringLiteral("请给出一个页面，或 --all"), command);
    if (cl.page == Page::Dealer)
      return Usage(QStringLiteral("经销商密码页没有读取；read main 会读出对讲机中的经销商密码"), command);
    return cl;
  }

  if (!cl.page && cl.profilePath.isEmpty())
    return Usage(QStringLiteral("请给出一个页面，或 --profile"), command);
  return cl;
}

}  // namespace

QList<SecretOption> SecretOptions() {
  QList<SecretOption> specs{{kDealerPasswordOption, kDealerPasswordEnv, kDealerPasswordLabel, false}};
  for (const Field& f : Fields())
    if (f.secret()) specs.append({f.option, f.env, f.label, true});
  return specs;
}

std::variant<CommandLine, UsageError> ParseCommandLine(const QStringList& args) {
  if (args.isEmpty()) return UsageError{GeneralHelp()};
  const QString first = args.first();
  if (first == QLatin1String("-h") || first == QLatin1String("--help") || first == QLatin1String("help")) {
    CommandLine cl;
    cl.helpText = GeneralHelp();
    return cl;
  }
  if (first == QLatin1String("-v") || first == QLatin1String("--version")) {
    CommandLine cl;
    cl.helpText = QStringLiteral("%1 %2\n").arg(kProgram, QStringLiteral(POCWRITER_VERSION));
    return cl;
  }
  return Parse(first, args.mid(1));
}

}  // namespace pw::cli
