#pragma once
// One port of a batch, living on a thread of its own: makes the port's link
// there, and programs one radio at a time on it.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "cli/programming_names.h"
#include "cli/run/batch.h"
#include "programming/link/observed_link.h"

namespace pw::cli {

class PortWorker : public QObject {
  Q_OBJECT
 public:
  struct Callbacks {
    // Both are called on the worker's thread; they must pass the news on.
    std::function<void(const QString& status, bool milestone)> status;
    std::function<void(const RowResult&)> done;
  };

  PortWorker(const QString& port, LinkFactory links, TraceFile* trace);
  ~PortWorker() override;

  // Before the thread starts: the rows' exchanges go into the record.
  void keepRecord(RecordKeeper* keeper, const record::Device& device, PortRecord::Options options);

  // Runs on the worker's thread.
  void program(const BatchJob& job, const Callbacks& callbacks);

 private:
  ObservedLink& link();

  QString port_;
  LinkFactory links_;
  TraceFile* trace_;
  std::unique_ptr<ObservedLink> link_;
  RecordKeeper* keeper_ = nullptr;
  record::Device device_;
  PortRecord::Options recordOptions_;
  // Made on the worker's thread: a connection serves the thread that opened it.
  std::unique_ptr<record::Store> store_;
  std::unique_ptr<PortRecord> record_;
};

}  // namespace pw::cli
