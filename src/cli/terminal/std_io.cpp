#include "cli/terminal/std_io.h"

#include <QSettings>

#include "record/record.h"
#include "record/seal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "host/ports/port_source.h"
#include "host/settings.h"
#include "cli/terminal/terminal.h"
#include "link/system_error.h"

namespace pw::cli {

void StdIo::out(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  // Cleared so that a failure below is not explained by an errno left over from an earlier call.
  errno = 0;
  const bool written = std::fwrite(bytes.constData(), 1, bytes.size(), stdout) == size_t(bytes.size());
  // fwrite may only fill the buffer, so a closed pipe can first show at the flush. Later failures
  // do not replace the first cause.
  if ((!written || std::fflush(stdout) != 0 || std::ferror(stdout)) && outputError_.isEmpty())
    // EPIPE: the program reading our output (`| head`) has ended.
    outputError_ = QStringLiteral("无法写入标准输出：%1")
                       .arg(errno == EPIPE ? QStringLiteral("标准输出已关闭（读取它的程序已经结束）")
                                           : DescribeSystemError(errno));
}

void StdIo::err(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  // A failed write here is not recorded; outputError() speaks for standard output alone.
  std::fwrite(bytes.constData(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

bool StdIo::errIsTerminal() { return terminal::StderrIsTerminal(); }

int StdIo::terminalColumns() { return terminal::StderrColumns(); }

std::optional<QString> StdIo::askSecret(const QString& prompt) { return terminal::AskHidden(prompt); }

std::optional<QString> StdIo::readLine(const QString& prompt) {
  // The prompt goes to standard error, which keeps it out of redirected output.
  err(prompt);
  std::string line;
  // No value means the input ended or failed; an empty line is still a value, an empty string.
  if (!std::getline(std::cin, line)) return std::nullopt;
  return QString::fromStdString(line);
}

QString StdIo::environment(const QString& name) { return qEnvironmentVariable(name.toLocal8Bit().constData()); }

QString StdIo::recordSetting(const QString& key) {
  // A key that is not set gives an empty string, the same as one stored empty.
  return QSettings(QLatin1String(host::kOrganizationName), QLatin1String(host::kApplicationName))
      .value(key)
      .toString();
}

QString StdIo::defaultRecordPath() { return record::DefaultRecordPath(); }

QString StdIo::defaultKeyFile() { return record::DefaultKeyFilePath(); }

QString StdIo::defaultDealerPassword() {
  const QSettings user{QLatin1String(host::kOrganizationName), QLatin1String(host::kApplicationName)};
  return host::DefaultDealerPassword(user);
}

QStringList StdIo::systemPorts() {
  QStringList ports;
  host::CreateSystemPortSource({})->ListSerialPorts(ports);
  return ports;
}

host::SystemPaths StdIo::systemPaths() { return {}; }

QList<host::PnpDevice> StdIo::pnpDevices() { return host::ReadPnpDevices(); }

QString StdIo::settingsFile() {
  // With Qt's native format on Windows this is a registry path, not a file.
  return QSettings(QLatin1String(host::kOrganizationName), QLatin1String(host::kApplicationName)).fileName();
}

bool StdIo::restrictOutputToOwner(QString* error) { return terminal::RestrictStdoutToOwner(error); }

}  // namespace pw::cli
