#include "cli/command_line.h"

#include "cli/commands/commands.h"
#include "cli/commands/options.h"
#include "cli/commands/subcommand.h"
#include "cli/programming_names.h"
#include "host/help_text.h"
#include "pocwriter_version.h"
#include "programming/exit_codes.h"
#include "programming/value_excerpt.h"

namespace pw::cli {
namespace {

const QString kProgram = QStringLiteral("pocwriter-cli");

QString GeneralHelp() {
  QString usage;
  // The usage lines come from the subcommands themselves, so one added to Subcommands() appears
  // here without further change.
  for (const Subcommand* command : Subcommands())
    for (const QString& line : command->usage) usage += QStringLiteral("  %1 %2\n").arg(kProgram, line);
  return QStringLiteral("pocwriter-cli：在命令行上读写对讲机的设置，与各窗口发送的数据完全相同。\n"
                        "\n"
                        "用法:\n") +
         usage +
         QStringLiteral(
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

// Passwords on the command line are visible to every user in the process list;
// say so instead of Qt's "unknown option".
std::optional<QString> SecretOnCommandLine(const QStringList& unknown) {
  for (const SecretOption& s : SecretOptions()) {
    // A secret's name turns up among the unknown options only while the subcommand does not
    // declare it.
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

const Subcommand* Named(const QString& name) {
  for (const Subcommand* command : Subcommands())
    if (command->name == name) return command;
  return nullptr;
}

std::variant<CommandLine, UsageError> Parse(const QString& name, const QStringList& rest) {
  const Subcommand* command = Named(name);
  if (!command) return Usage(QStringLiteral("未知的子命令%1").arg(Quoted(name)));
  host::HelpingParser p;
  p.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示这个子命令的帮助")});
  command->declare(p);
  AddOptionGroups(p, command->groups);

  // parse() skips its first item as the program's name, so one is put in front; without it the
  // first real argument would be lost.
  if (!p.parse(QStringList{kProgram + QLatin1Char(' ') + name} + rest)) {
    // The most specific message wins: a secret, then an option this subcommand explains in
    // misused, then the first unknown option, and last the parser's own error, such as a missing
    // value.
    const QStringList unknown = p.unknownOptionNames();
    if (const auto secret = SecretOnCommandLine(unknown)) return Usage(*secret, name);
    for (auto it = command->misused.cbegin(); it != command->misused.cend(); ++it)
      if (unknown.contains(it.key())) return Usage(it.value(), name);
    if (!unknown.isEmpty()) return Usage(QStringLiteral("未知的选项 --%1").arg(unknown.first()), name);
    return Usage(QStringLiteral("命令行有误：%1").arg(p.errorText()), name);
  }
  CommandLine cl;
  // Help is answered before fill checks the arguments, so they may be incomplete. A parse error
  // above still comes first: --help beside an unknown option reports the option.
  if (p.isSet(QStringLiteral("help"))) {
    cl.helpText = SubcommandHelp(p, name);
    return cl;
  }
  cl.command = command;
  TakeOptionGroups(p, command->groups, cl);
  // The option groups are already in cl when fill runs, and a mistake it returns discards cl.
  if (const auto mistake = command->fill(p, cl)) return Usage(*mistake, name);
  return cl;
}

}  // namespace

const QList<const Subcommand*>& Subcommands() {
  // Declared in the commands' own files: they are taken by address only, so
  // the order their files are initialized in does not matter here.
  static const QList<const Subcommand*> commands{&kPortsCommand,   &kReadCommand,    &kWriteCommand,
                                                 &kBatchCommand,   &kDoctorCommand,  &kHistoryCommand,
                                                 &kRestoreCommand, &kVerifyCommand, &kReleaseCommand,
                                                 &kRecordCommand};
  return commands;
}

QList<SecretOption> SecretOptions() {
  QList<SecretOption> specs{{kDealerPasswordOption, kDealerPasswordEnv, kDealerPasswordLabel, false}};
  for (const Field& f : Fields())
    if (f->secret()) specs.append({f->option, f->env, f->caption, true});
  return specs;
}

std::variant<CommandLine, UsageError> ParseCommandLine(const QStringList& args) {
  // An empty command line is a mistake, not a request for help: the same text goes back as a
  // UsageError, and Run fails with kExitUsage.
  if (args.isEmpty()) return UsageError{GeneralHelp()};
  const QString first = args.first();
  // Only the first argument is compared, so "read --help" passes on to Parse and gets that
  // subcommand's help.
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
  // Whatever stands first is taken as a subcommand's name, so an option placed before it is
  // reported as an unknown subcommand.
  return Parse(first, args.mid(1));
}

}  // namespace pw::cli
