/*
 * Collects the values a command is given into two sets, the explicit ones and those of the
 * environment, without choosing between them. GatherSources starts from the plain options and then
 * walks the secret options, taking each from its password file or else from a prompt. Put stores
 * each result in its set, and the first error ends the walk.
 */
#include "cli/files/sources.h"

#include <QFile>
#include <QFileInfo>

#include "host/setup_check.h"
#include "host/wipe.h"
#include "link/system_error.h"

namespace pw::cli {
namespace {

std::variant<QString, SourceError> Ask(const SecretOption& spec, Io& io) {
  const auto first = io.askSecret(QStringLiteral("%1: ").arg(spec.label));
  if (!first)
    return SourceError{kExitUsage, QStringLiteral("无法询问%1：没有可用的终端").arg(spec.label)};
  if (spec.newValue) {
    // A mistyped new password would lock the radio away; ask twice.
    auto again = io.askSecret(QStringLiteral("再输入一次%1: ").arg(spec.label));
    // A second prompt that yields nothing counts as a mismatch, so an entry cut short is not
    // accepted.
    const bool same = again && *again == *first;
    if (again) host::Wipe(*again);
    if (!same) return SourceError{kExitRefused, QStringLiteral("两次输入的%1不一致").arg(spec.label)};
  }
  return *first;
}

void Put(Given& given, const SecretOption& spec, const QString& value) {
  // The dealer password belongs to no page, so it is stored apart. Any other secret option has to
  // be a field's, as the lookup result is dereferenced directly.
  if (spec.option == kDealerPasswordOption) {
    given.dealerPassword = value;
    return;
  }
  const Field* f = FieldByOption(spec.option);
  given.values.pages[f->page].insert(f->description->key, value);
}

}  // namespace

std::variant<QString, SourceError> ReadPasswordFile(const QString& path, const QString& label, Io& io) {
  // /dev/zero would be read until memory runs out, a FIFO without a writer
  // waited on for ever: a password is kept in a regular file.
  const QFileInfo info(path);
  if (info.exists() && !info.isFile())
    return SourceError{kExitFileError,
                       QStringLiteral("无法读取%1文件 %2：不是普通文件（设备、管道等不能用作密码文件）").arg(label, path)};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return SourceError{kExitFileError,
                       QStringLiteral("无法读取%1文件 %2：%3").arg(label, path, DescribeSystemError(file.error(), file.errorString()))};
  if (host::ReadableByOthers(path))
    io.err(QStringLiteral("警告：%1文件 %2 其他用户也能读取，建议改为仅所有者可读（chmod 600）\n")
               .arg(label, path));
  // The first line only, and no more of it than any password could need.
  constexpr qint64 kMaxLine = 1024;
  // Two bytes beyond the limit leave room for a line end: 1024 bytes plus \r\n make 1026 and end
  // in a newline, while 1025 bytes without one are refused below.
  QByteArray line = file.readLine(kMaxLine + 2);
  if (line.size() > kMaxLine && !line.endsWith('\n'))
    return SourceError{kExitRefused,
                       QStringLiteral("%1文件 %2 的第一行太长（超过%3个字节）").arg(label, path).arg(kMaxLine)};
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  if (line.isEmpty()) return SourceError{kExitRefused, QStringLiteral("%1文件 %2 的第一行是空的").arg(label, path)};
  QString password = QString::fromUtf8(line);
  host::Wipe(line);
  return password;
}

std::variant<Sources, SourceError> GatherSources(const CommandLine& cl, Io& io) {
  Sources sources;
  // Has to come before the loop, as assigning the options later would discard the secrets Put has
  // added.
  sources.explicitly.values = cl.options;
  for (const SecretOption& spec : SecretOptions()) {
    if (cl.secretFiles.contains(spec.option)) {
      auto read = ReadPasswordFile(cl.secretFiles.value(spec.option), spec.label, io);
      if (auto* error = std::get_if<SourceError>(&read)) return *error;
      Put(sources.explicitly, spec, std::get<QString>(read));
    } else if (cl.askedSecrets.contains(spec.option)) {
      auto asked = Ask(spec, io);
      if (auto* error = std::get_if<SourceError>(&asked)) return *error;
      Put(sources.explicitly, spec, std::get<QString>(asked));
    }
    // Looked up even when a file or prompt gave the secret, as it goes into a set of its own; an
    // empty variable counts as unset.
    const QString env = io.environment(spec.env);
    if (!env.isEmpty()) Put(sources.environment, spec, env);
  }
  return sources;
}

}  // namespace pw::cli
