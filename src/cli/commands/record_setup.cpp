// pocwriter-cli record setup: the shop's administrator makes the shared
// record (or upgrades it after pocwriter was upgraded): the roles, the rights,
// the tables, the shop's key (record/record_setup.h). No station does it.
#include "cli/commands/commands.h"
#include "cli/commands/common.h"
#include "cli/commands/options.h"
#include "cli/commands/subcommand.h"
#include "cli/run/record_choice.h"
#include "record/record_setup.h"
#include "record/seal.h"

namespace pw::cli {

int RecordSetup(const CommandLine& cl, Io& io) {
  const record::LocationChoice choice =
      record::ChooseLocation(RecordSources(cl, io), record::RecordPurpose::Consult);
  if (choice.error)
    return Fail(io, choice.source == record::LocationChoice::Source::CommandLine ? kExitUsage : kExitRefused,
                choice.error->message);
  if (!choice.location) return Fail(io, kExitUsage, QStringLiteral("没有编程记录：请用 --history 指定"));
  const bool shared = choice.location->engine == record::Location::Engine::PostgreSQL;
  if (shared && cl.stationRole.isEmpty())
    return Fail(io, kExitUsage, QStringLiteral("共用的编程记录需要工位连接用的角色：--station-role 角色名"));
  if (!shared && !cl.stationRole.isEmpty())
    return Fail(io, kExitUsage, QStringLiteral("SQLite 文件没有数据库角色：--station-role 只用于 PostgreSQL"));

  record::SetupOptions options;
  options.stationRole = cl.stationRole;
  if (!cl.ownerRole.isEmpty()) options.ownerRole = cl.ownerRole;
  options.keyFile = cl.keyFile.isEmpty()
                        ? record::ChooseKeyFile(io.environment(QLatin1String(record::kKeyFileEnvironment)),
                                                io.recordSetting(QLatin1String(record::kKeyFileSetting)),
                                                io.defaultKeyFile())
                        : cl.keyFile;
  if (options.keyFile.isEmpty())
    return Fail(io, kExitUsage, QStringLiteral("请用 --key-file 文件 指定店铺密钥文件"));
  auto done = record::SetUpRecord(*choice.location, options);
  if (auto* e = std::get_if<record::StoreError>(&done)) return Fail(io, kExitNotRecorded, e->message);
  for (const QString& line : std::get<QStringList>(done)) io.out(line + QLatin1Char('\n'));
  io.out(QStringLiteral("编程记录 %1 已设置好\n").arg(choice.location->describe()));
  return kExitOk;
}

namespace {

void DeclareRecord(host::HelpingParser& p) {
  p.setApplicationDescription(QStringLiteral(
      "由店里的管理员建立或升级编程记录（升级 pocwriter 以后再运行一次）；工位不建立、不升级共用的记录。\n"
      "PostgreSQL：用能建立角色的数据库用户（如 postgres）运行。表和函数属于所有者角色（不能登录），\n"
      "工位用工位的角色连接：只能读取、添加记录，通过函数登记和撤销账号与订单的行，\n"
      "不能改动或删除记录，不能改动表。\n"
      "密码加密保存：记录中只有店铺的公钥；店铺密钥在密钥文件中（没有时生成一把），\n"
      "只有有密钥的工位能恢复备份。此前明文保存的密码也一并加密。\n"
      "PostgreSQL 的权限语句见安装目录中的 record_rights.sql。"));
  p.addPositionalArgument(QStringLiteral("setup"), QStringLiteral("建立或升级编程记录"));
  p.addOption({QStringLiteral("station-role"), QStringLiteral("工位连接用的数据库角色（没有时建立，由管理员设置密码）"),
               QStringLiteral("角色")});
  p.addOption({QStringLiteral("owner-role"), QStringLiteral("表的所有者角色（默认 pocwriter_owner）"),
               QStringLiteral("角色")});
  p.addOption({QStringLiteral("key-file"),
               QStringLiteral("店铺密钥文件（默认取环境变量 POCWRITER_KEY_FILE、设置 history/keyFile，否则 "
                              "~/.pocwriter-shop.key）"),
               QStringLiteral("文件")});
}

Mistake FillRecord(const host::HelpingParser& p, CommandLine& cl) {
  const QStringList positional = p.positionalArguments();
  if (positional != QStringList{QStringLiteral("setup")}) return QStringLiteral("用法：record setup --history 地址 ...");
  cl.stationRole = p.value(QStringLiteral("station-role")).trimmed();
  cl.ownerRole = p.value(QStringLiteral("owner-role")).trimmed();
  cl.keyFile = p.value(QStringLiteral("key-file"));
  return std::nullopt;
}

}  // namespace

const Subcommand kRecordCommand{
    QStringLiteral("record"),
    {QStringLiteral("record setup --history 地址 [--station-role 角色] [--owner-role 角色] [--key-file 文件]")},
    &DeclareRecord,
    kHistoryOption,
    &FillRecord,
    [](const CommandLine& cl, Io& io, const LinkFactory&) { return RecordSetup(cl, io); }};

}  // namespace pw::cli
