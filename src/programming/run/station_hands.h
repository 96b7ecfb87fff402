#pragma once
// The hands on one port of the station, for the window and batch --watch: the look for a radio
// is a read of its main page (open, echo-off, login, read: nothing an
// exchange would not send, and never a write), and a row is written by the
// same Session a batch row is, with its backup, claim and entries kept under
// the order's row.

#include <QElapsedTimer>
#include <QMap>
#include <functional>
#include <memory>

#include "programming/link/cut_short_link.h"
#include "programming/link/link_factory.h"
#include "programming/link/observed_link.h"
#include "programming/run/batch_job.h"
#include "programming/run/record_keeper.h"
#include "programming/run/row_share.h"
#include "station/port_hands.h"

namespace pw::programming {

class StationHands : public station::PortHands {
 public:
  struct Setup {
    QString port;
    LinkFactory links;
    TraceFile* trace = nullptr;
    RecordKeeper* record = nullptr;  // null or keeping nothing: nothing recorded
    record::Device device;
    PortRecord::Options recordOptions;
    QString order;                   // as the record names it
    QMap<int, BatchJob> jobs;        // by row number
    // Called on the port's thread as each row ends; must pass it on.
    std::function<void(const RowResult&)> rowEnded;
  };

  explicit StationHands(Setup setup);
  ~StationHands() override;

  station::Look look(const QStringList& passwords) override;
  station::Written write(const station::OrderRow& row, const std::function<void(const QString&)>& step) override;
  void wait(int ms) override;
  void endWaitsWhen(std::function<bool()> done) override { done_ = std::move(done); }
  std::optional<QString> refuseLabel(const QString& label, const QString& account) override;
  void useLabel(const QString& label) override { label_ = label; }
  void failedRadio(const QString& label, const QString& message) override;
  station::Offer offer(station::Order& order, const station::Look& look, const QString& label) override;
  void ended(station::Order& order, const station::OrderRow& row, const station::Written& written) override;
  void putBack(station::Order& order, const station::OrderRow& row) override;
  void refresh(station::Order& order) override;

  // How long a port waits between attempts to reach a record out of reach.
  static constexpr int kReconnectMs = 2000;

 private:
  ObservedLink& link();
  // The record is reachable, or was reached again just now; else `why`.
  bool recordUp(QString* why);
  void recordFailed(const record::StoreError& error);

  Setup s_;
  std::unique_ptr<ObservedLink> link_;
  CutShortLink* cutShort_ = nullptr;  // inside link_: a look's silent waits
  std::function<bool()> done_;
  std::unique_ptr<record::Store> store_;
  std::unique_ptr<PortRecord> record_;
  QString label_;  // of the radio the next write is for
  // The main page as the last look read it: the backup of a write that
  // follows that look with no wait between (a label waited for, the next
  // look's interval), so on the radio it found.
  std::optional<FieldMap> looked_;
  QString lookedAccount_;  // the account that look showed, until a wait
  // The order's rows shared through the record; null: only among this program's ports.
  std::unique_ptr<RowShare> share_;
  bool down_ = false;  // the record is out of reach: no row is given
  QString downWhy_;
  QElapsedTimer retried_;
};

}  // namespace pw::programming
