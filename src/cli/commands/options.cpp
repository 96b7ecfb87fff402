/*
 * Declares the options that subcommands share and moves their parsed values into the CommandLine.
 * Each group is a bit, and the same mask given to AddOptionGroups and later to TakeOptionGroups
 * keeps declaring and taking in step. Field options are taken separately, after TakePage has set
 * the page they are checked against. Secrets are not read here: only the file to read or the wish
 * to be asked is noted, and OneSourcePerSecret compares the two once both are filled.
 */
#include "cli/commands/options.h"

#include "cli/programming_names.h"
#include "pages/main/main_description.h"
#include "programming/value_excerpt.h"

namespace pw::cli {

QString FileOption(const QString& secret) { return secret + QStringLiteral("-file"); }
QString AskOption(const QString& secret) { return QStringLiteral("ask-") + secret; }

namespace {

QString Extra(const QString& argument) { return QStringLiteral("多余的参数%1").arg(Quoted(argument)); }

void AddExchangeOptions(host::HelpingParser& p) {
  p.addOption({QStringLiteral("dealer-password-file"),
               QStringLiteral("从文件的第一行读取登录用的经销商密码"), QStringLiteral("文件")});
  p.addOption({QStringLiteral("ask-dealer-password"),
               QStringLiteral("不回显地询问登录用的经销商密码")});
  p.addOption({QStringLiteral("trace"),
               QStringLiteral("把收发的每个字节以十六进制记入文件（密码已遮盖）"), QStringLiteral("文件")});
}

void AddTimingOption(host::HelpingParser& p) {
  p.addOption({QStringLiteral("timing"),
               QStringLiteral("等待对讲机回答的方式：fixed 每步等满规定时间；quick 回答一到即继续，"
                              "规定时间仍是上限，一次尝试失败后其余尝试等满；默认取设置 link/timing，否则 fixed"),
               QStringLiteral("方式")});
}

// The password options are looked up under names built from kDealerPasswordOption, while
// AddExchangeOptions spells them out. Both must give the same text, or the option is declared but
// not found here.
void TakeExchangeOptions(const host::HelpingParser& p, CommandLine& cl) {
  cl.tracePath = p.value(QStringLiteral("trace"));
  if (p.isSet(FileOption(kDealerPasswordOption)))
    cl.secretFiles.insert(kDealerPasswordOption, p.value(FileOption(kDealerPasswordOption)));
  if (p.isSet(AskOption(kDealerPasswordOption))) cl.askedSecrets.insert(kDealerPasswordOption);
}

void AddHistoryOption(host::HelpingParser& p) {
  p.addOption({QStringLiteral("history"),
               QStringLiteral("编程记录：postgresql://用户@主机:端口/数据库（密码放在 ~/.pgpass）或 SQLite 文件；"
                              "默认取环境变量 POCWRITER_HISTORY_URL、设置 history/url，否则为用户数据目录中的文件"),
               QStringLiteral("地址")});
}

void TakeHistoryOption(const host::HelpingParser& p, CommandLine& cl) {
  cl.historyUrl = p.value(QStringLiteral("history"));
}

void AddWriteRecordOptions(host::HelpingParser& p) {
  p.addOption({QStringLiteral("no-backup"),
               QStringLiteral("写入前不读取备份（省略的字段仍会先读取）；不加时，备份存不进编程记录就不写入")});
  p.addOption({QStringLiteral("allow-reuse"),
               QStringLiteral("账号已记录在另一台对讲机上、或在那里的写入没有校验、或编程记录不可用时，仍然写入"
                              "（默认拒绝：同一账号在服务器上会冲突）")});
}

void TakeWriteRecordOptions(const host::HelpingParser& p, CommandLine& cl) {
  cl.noBackup = p.isSet(QStringLiteral("no-backup"));
  cl.allowReuse = p.isSet(QStringLiteral("allow-reuse"));
}

// A secret field gets a file option and an ask option but none that takes the value itself, which
// would leave the password in the shell's history and the process list. Other fields get one
// option with a value.
void AddFieldOptions(host::HelpingParser& p) {
  for (const Field& f : Fields()) {
    const QString where = QStringLiteral("（%1）").arg(PageName(f.page));
    if (f->secret()) {
      p.addOption({FileOption(f->option),
                   QStringLiteral("从文件的第一行读取%1%2；也可用环境变量 %3").arg(f->caption, where, f->env),
                   QStringLiteral("文件")});
      p.addOption({AskOption(f->option), QStringLiteral("不回显地询问%1%2").arg(f->caption, where)});
    } else {
      // Fields are recognised as switches by sharing the option name of Switch(); only that one
      // gets the hint about its two values.
      const QString extra = f->option == mainpage::fields::Switch().option ? QStringLiteral("：on 或 off") : QString();
      p.addOption({f->option, f->caption + extra + where, QStringLiteral("值")});
    }
  }
  p.addOption({QStringLiteral("profile"), QStringLiteral("配置文件（由 read --all 保存）"),
               QStringLiteral("文件")});
}

}  // namespace

// The order of these tests is the order in which the options are declared. A mask of 12, for
// example, is 4 + 8 and adds the history option, then the exchange options.
void AddOptionGroups(host::HelpingParser& p, int groups) {
  if (groups & kFieldOptions) AddFieldOptions(p);
  if (groups & kWriteRecordOptions) AddWriteRecordOptions(p);
  if (groups & kHistoryOption) AddHistoryOption(p);
  if (groups & kExchangeOptions) AddExchangeOptions(p);
  if (groups & kTimingOption) AddTimingOption(p);
}

// Nothing is taken for kFieldOptions, so a subcommand that declares that group must call
// TakeFieldOptions itself.
void TakeOptionGroups(const host::HelpingParser& p, int groups, CommandLine& cl) {
  if (groups & kWriteRecordOptions) TakeWriteRecordOptions(p, cl);
  if (groups & kHistoryOption) TakeHistoryOption(p, cl);
  if (groups & kExchangeOptions) TakeExchangeOptions(p, cl);
  // Kept as typed and not checked here; it is empty when the option was not given.
  if (groups & kTimingOption) cl.timing = p.value(QStringLiteral("timing"));
}

void AddPortOption(host::HelpingParser& p) {
  p.addOption({QStringLiteral("port"), QStringLiteral("串口，如主窗口的列表所示"), QStringLiteral("端口")});
}

// An option left out and one given an empty text both read as empty, and both are refused.
Mistake TakePort(const host::HelpingParser& p, CommandLine& cl) {
  cl.port = p.value(QStringLiteral("port"));
  if (cl.port.isEmpty()) return QStringLiteral("需要 --port");
  return std::nullopt;
}

Mistake TakeFieldOptions(const host::HelpingParser& p, CommandLine& cl) {
  // Named by the page given first, so that options of other pages are refused by name.
  auto notOfPage = [&](const Field& f, const QString& option) -> Mistake {
    // Without a page nothing is refused, and the options of several pages can be mixed. cl.page
    // must therefore be set before this taker runs, or a foreign field slips through.
    if (!cl.page || f.page == *cl.page) return std::nullopt;
    return QStringLiteral("--%1 不属于 %2 页").arg(option, PageName(*cl.page));
  };
  cl.profilePath = p.value(QStringLiteral("profile"));
  for (const Field& f : Fields()) {
    if (f->secret()) {
      // Both forms are checked against the page before either is noted in cl.
      for (const QString& option : {FileOption(f->option), AskOption(f->option)})
        if (p.isSet(option))
          if (auto mistake = notOfPage(f, option)) return mistake;
      if (p.isSet(FileOption(f->option))) cl.secretFiles.insert(f->option, p.value(FileOption(f->option)));
      if (p.isSet(AskOption(f->option))) cl.askedSecrets.insert(f->option);
    } else if (p.isSet(f->option)) {
      if (auto mistake = notOfPage(f, f->option)) return mistake;
      // Filed under the field's own page. Since isSet decides, an option given with an empty text
      // is stored as an empty value, which differs from a field left out.
      cl.options.pages[f.page].insert(f->key, p.value(f->option));
    }
  }
  return std::nullopt;
}

// The dealer password shares these two containers with the field secrets, so one call covers both,
// provided it comes after all the takers that fill them.
Mistake OneSourcePerSecret(const CommandLine& cl) {
  for (const QString& secret : cl.askedSecrets)
    if (cl.secretFiles.contains(secret))
      return QStringLiteral("--%1 与 --%2 只能用一个").arg(FileOption(secret), AskOption(secret));
  return std::nullopt;
}

// A second argument is reported before the first is looked up. With no argument cl.page stays as
// it was, and the caller decides whether a page is required.
Mistake TakePage(const host::HelpingParser& p, CommandLine& cl) {
  const QStringList positional = p.positionalArguments();
  if (positional.size() > 1) return Extra(positional.at(1));
  if (positional.isEmpty()) return std::nullopt;
  cl.page = PageFromName(positional.first());
  if (!cl.page) return QStringLiteral("未知的页面%1").arg(Quoted(positional.first()));
  return std::nullopt;
}

Mistake NoArguments(const host::HelpingParser& p) {
  const QStringList positional = p.positionalArguments();
  if (!positional.isEmpty()) return Extra(positional.first());
  return std::nullopt;
}

// Blanks are trimmed for the test alone; a path that is kept goes into the list exactly as typed.
Mistake TakeExtraPorts(const host::HelpingParser& p, CommandLine& cl) {
  if (auto mistake = NoArguments(p)) return mistake;
  // An empty path (a script's variable left unset) names no port, as in the window.
  for (const QString& port : p.values(QStringLiteral("extra-port")))
    if (!port.trimmed().isEmpty()) cl.extraPorts << port;
  return std::nullopt;
}

}  // namespace pw::cli
