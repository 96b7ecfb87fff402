#pragma once
// The real program's streams for the command-line benchmarks, measured as
// before the programming record: no record, no backup reads, no claims left
// behind to refuse the next run's accounts; messages kept off the bench's
// output, and the dealer password the radios expect as the setting. Or, as
// shipped, with the record (RecordedIo): in a SQLite file of the bench's own,
// a fresh one per run so that no claim of one run refuses the next one's accounts.
#include <QString>

#include "cli/terminal/std_io.h"

namespace pw::bench {

class UnrecordedIo : public cli::StdIo {
 public:
  explicit UnrecordedIo(QString dealerPassword) : dealerPassword_(std::move(dealerPassword)) {}
  QString recordSetting(const QString&) override { return QString(); }
  QString defaultRecordPath() override { return QString(); }
  QString environment(const QString& name) override {
    return name == QLatin1String("POCWRITER_HISTORY_URL") ? QString() : cli::StdIo::environment(name);
  }
  void err(const QString&) override {}
  QString defaultDealerPassword() override { return dealerPassword_; }

 private:
  QString dealerPassword_;
};

class RecordedIo : public UnrecordedIo {
 public:
  RecordedIo(QString dealerPassword, QString recordPath)
      : UnrecordedIo(std::move(dealerPassword)), recordPath_(std::move(recordPath)) {}
  QString defaultRecordPath() override { return recordPath_; }

 private:
  QString recordPath_;
};

}  // namespace pw::bench
