#include "cli/run/port_worker.h"

#include <QDateTime>

#include "cli/programming_names.h"
#include "cli/terminal/progress.h"
#include "programming/link/trace.h"
#include "programming/run/session.h"

namespace pw::cli {

PortWorker::PortWorker(const QString& port, LinkFactory links, TraceFile* trace)
    : port_(port), links_(std::move(links)), trace_(trace) {}

PortWorker::~PortWorker() = default;

// Made on first use, not in the constructor, because the worker is built on another thread and
// moved afterwards. The trace tap is made together with the link, so later rows do not add a
// second one.
ObservedLink& PortWorker::link() {
  if (!link_) {
    link_ = std::make_unique<ObservedLink>(links_(port_));
    if (trace_) new TraceTap(*link_, port_, *trace_);
  }
  return *link_;
}

void PortWorker::keepRecord(RecordKeeper* keeper, const record::Device& device, PortRecord::Options options) {
  keeper_ = keeper;
  device_ = device;
  recordOptions_ = options;
}

void PortWorker::program(const BatchJob& job, const Callbacks& callbacks) {
  // Testing record_ and not store_ means a failed opening is not tried again for each row. The
  // PortRecord is made even with a null store, since its beforeWrite is what refuses writes that
  // need the record.
  if (keeper_ && !record_) {
    store_ = keeper_->openForThread();
    record_ = std::make_unique<PortRecord>(*keeper_, store_.get(), port_, device_, recordOptions_);
  }
  const QString row = QStringLiteral("第%1行").arg(job.row);
  callbacks.status(row + QStringLiteral("  开始"), true);

  SessionEvents events;
  events.pageStarted = [&](Page p) {
    callbacks.status(QStringLiteral("%1  %2").arg(row, PageTitle(p)), true);
  };
  // The same steps the main window's gauge follows.
  events.step = [&](Page p, const ExchangeEvent& event) {
    // The trace gets every step, including those for which StepText has no words and the operator
    // sees nothing.
    if (trace_) TraceStep(*trace_, port_, event);
    const QString step = StepText(event);
    if (!step.isEmpty()) callbacks.status(QStringLiteral("%1  %2 %3").arg(row, PageTitle(p), step), false);
  };
  Session session(link(), port_, events);
  session.setRecord(record_.get());
  // Every row was checked before the batch began.
  const SessionResult result = session.write(job.values, job.dealerPassword, Session::Checked::Already);

  RowResult done{job.row, port_, result.code, result.message, QDateTime::currentDateTime(),
                 Overlay(job.values, result.written)};
  // Sent before done, because in a batch the last done ends the event loop that delivers the
  // status.
  callbacks.status(QStringLiteral("%1  %2").arg(row, result.code == kExitOk ? QStringLiteral("成功：") + result.message
                                                                             : QStringLiteral("失败：") + result.message),
                   true);
  callbacks.done(done);
}

}  // namespace pw::cli
