#pragma once
// Everything the command line takes from or gives to the world around it,
// behind one interface so that tests run every subcommand in-process.

#include <QString>
#include <QStringList>
#include <optional>

#include "host/adapter_drivers.h"
#include "host/system_paths.h"

namespace pw::cli {

class Io {
 public:
  virtual ~Io() = default;

  // Standard output carries results (settings, JSON); standard error carries the
  // windows' messages, progress and diagnostics. Texts are whole lines or parts
  // of lines, written as they are.
  virtual void out(const QString& text) = 0;
  virtual void err(const QString& text) = 0;

  // When standard error is a terminal, progress redraws one line per port.
  virtual bool errIsTerminal() = 0;
  // Columns of that terminal; 0 when unknown.
  virtual int terminalColumns() = 0;

  // Asks on the terminal without echoing what is typed; nullopt when there is
  // no terminal to ask on or the input ended.
  virtual std::optional<QString> askSecret(const QString& prompt) = 0;
  // Shows the prompt and reads one line of standard input; nullopt at its end.
  virtual std::optional<QString> readLine(const QString& prompt) = 0;

  virtual QString environment(const QString& name) = 0;

  // The setting the main window's dealer password starts with.
  virtual QString defaultDealerPassword() = 0;

  // The serial ports the system knows, as the main window lists them (unsorted).
  virtual QStringList systemPorts() = 0;

  // Where the system's answers about ports and processes are read (the real
  // system; a fake tree in tests).
  virtual host::SystemPaths systemPaths() = 0;
  // The devices Windows lists with their problem codes; empty elsewhere.
  virtual QList<host::PnpDevice> pnpDevices() { return {}; }
  // The settings file that holds the default dealer password.
  virtual QString settingsFile() = 0;

  // Standard output is about to receive a profile: when it is a regular file,
  // make it readable by its owner only. False with `error` set when that failed.
  virtual bool restrictOutputToOwner(QString* error) = 0;

  // A setting of the programming record (history/url, history/station,
  // history/enabled) or of the link (link/timing); empty when unset.
  virtual QString recordSetting(const QString& key) {
    Q_UNUSED(key);
    return QString();
  }
  // The record's SQLite file when nothing else names a record; empty: keep
  // no record unless one is named.
  virtual QString defaultRecordPath() { return QString(); }
  // The shop's key file when neither POCWRITER_KEY_FILE nor the setting
  // history/keyFile names one; empty: none.
  virtual QString defaultKeyFile() { return QString(); }

  // Why something written to standard output was lost (a full disk, a closed
  // pipe); empty while all of it went out.
  virtual QString outputError() { return QString(); }
};

}  // namespace pw::cli
