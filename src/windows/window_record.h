#pragma once
// The programming record as the windows keep it: each exchange's entry (who,
// where, which page, how it ended, the values) appended after the exchange,
// so nothing on the line changes for it. The record is opened at the first
// entry, not at start-up. When it cannot be opened or written the exchanges
// go on as ever, and the user is told once in the run that the record was not
// kept. No widget: the message goes through the windows' message sink.

#include <QObject>
#include <QSettings>
#include <functional>
#include <memory>
#include <optional>

#include "link/messages.h"
#include "record/location_choice.h"
#include "record/port_recorder.h"
#include "record/record.h"

namespace pw {

using StoreOpener = std::function<record::Result<std::unique_ptr<record::Store>>()>;

// Opens the chosen record; the error when there is none to open.
StoreOpener OpenerFor(const record::LocationChoice& choice, const record::OpenOptions& options = {});

class WindowRecord : public QObject, private record::RecordAccess {
  Q_OBJECT
 public:
  struct Options {
    bool enabled = true;             // history/enabled
    bool backupBeforeWrite = false;  // history/backupBeforeWrite
    QString station;
    QString osUser;
    // A setting of the record that was not taken (history/timeoutSeconds),
    // said once, with the record's notice when there is one.
    QString settingNotice;
  };

  WindowRecord(const Options& options, StoreOpener open, MessageSink& notices, QObject* parent = nullptr);
  ~WindowRecord() override;

  // The record the settings and the environment name (history/url,
  // POCWRITER_HISTORY_URL, else the SQLite file in the user's data folder).
  static std::unique_ptr<WindowRecord> FromSettings(const QSettings& settings, MessageSink& notices);

  bool keeping() const { return options_.enabled; }
  bool backupBeforeWrite() const { return options_.enabled && options_.backupBeforeWrite; }

  // Where a port's device identity comes from (the system by default).
  void setDeviceOf(std::function<record::Device(const QString& port)> deviceOf) { deviceOf_ = std::move(deviceOf); }

  // The entries of the exchanges on `port`, each naming the port's device as
  // the system tells it now; the record is opened at its first entry.
  record::PortRecorder on(const QString& port);

  // Appends the entry of one exchange on `port`; a verified write's account
  // becomes this radio's (the windows refuse none).
  void add(const QString& page, record::Kind kind, record::Outcome outcome, const QString& message,
           const record::Values& values, const QString& port);

  // Why the record is not kept; empty while it is.
  QString failure() const { return failure_; }

 signals:
  void appended();

 private:
  record::Store* store() override;
  void failed(const QString& why) override;
  void added() override { emit appended(); }

  Options options_;
  StoreOpener open_;
  MessageSink& notices_;
  std::function<record::Device(const QString&)> deviceOf_;
  std::unique_ptr<record::Store> store_;
  bool openFailed_ = false;
  bool told_ = false;
  QString failure_;
};

// The text shown once when the record was not kept.
QString RecordNotKeptMessage(const QString& why);

}  // namespace pw
