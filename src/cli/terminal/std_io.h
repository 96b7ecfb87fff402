#pragma once
// The Io of the real program: the process's standard streams, its terminal,
// its environment, the program's setting and the system's serial ports.

#include "cli/io.h"

namespace pw::cli {

class StdIo : public Io {
 public:
  void out(const QString& text) override;
  void err(const QString& text) override;
  bool errIsTerminal() override;
  int terminalColumns() override;
  std::optional<QString> askSecret(const QString& prompt) override;
  std::optional<QString> readLine(const QString& prompt) override;
  QString environment(const QString& name) override;
  QString defaultDealerPassword() override;
  QStringList systemPorts() override;
  host::SystemPaths systemPaths() override;
  QList<host::PnpDevice> pnpDevices() override;
  QString settingsFile() override;
  bool restrictOutputToOwner(QString* error) override;
  QString outputError() override { return outputError_; }
  QString recordSetting(const QString& key) override;
  QString defaultRecordPath() override;
  QString defaultKeyFile() override;

 private:
  QString outputError_;
};

}  // namespace pw::cli
