/*
 * Programs one radio after another on a single port and reports progress through callbacks. Each
 * job runs in a fresh Session over the one link the worker keeps, and the frames that link sends
 * are turned into status lines while status_ is set.
 */
#include "cli/port_worker.h"

#include <QDateTime>

#include "cli/progress.h"
#include "cli/session.h"
#include "cli/trace.h"
#include "link/frames.h"

namespace pw::cli {

PortWorker::PortWorker(const QString& port, LinkFactory links, TraceFile* trace)
    : port_(port), links_(std::move(links)), trace_(trace) {}

PortWorker::~PortWorker() = default;

ObservedLink& PortWorker::link() {
  if (!link_) {
    // Made at the first call and then reused, so the trace and the progress connection are
    // attached once, not once per row.
    link_ = std::make_unique<ObservedLink>(links_(port_));
    if (trace_) new TraceTap(*link_, port_, *trace_);
    // Progress follows the frames themselves, the same way for every page.
    connect(link_.get(), &Link::sent, this, [this](const QByteArray& frame) {
      QString step = StepOf(frame);
      if (step.isEmpty() || !status_) return;
      // Every attempt logs in once: the count tells a retry from the first try.
      if (frame.startsWith(frames::kLoginPrefix) && ++attempt_ > 1)
        step += QStringLiteral("（第%1次）").arg(attempt_);
      status_(step, false);
    });
  }
  return *link_;
}

void PortWorker::program(const BatchJob& job, const Callbacks& callbacks) {
  const QString row = QStringLiteral("第%1行").arg(job.row);
  QString page;
  // Holds references to this call's locals, so it must be cleared before they go out of scope.
  status_ = [&](const QString& step, bool milestone) {
    callbacks.status(QStringLiteral("%1  %2 %3").arg(row, page, step), milestone);
  };
  callbacks.status(row + QStringLiteral("  开始"), true);

  SessionEvents events;
  events.pageStarted = [&](Page p) {
    page = PageTitle(p);
    // Logins are counted per page: the second login within one page is shown as 第2次, while the
    // next page begins again without a count.
    attempt_ = 0;
    callbacks.status(QStringLiteral("%1  %2").arg(row, page), true);
  };
  Session session(link(), port_, events);
  const SessionResult result = session.write(job.values, job.dealerPassword);
  status_ = nullptr;

  RowResult done{job.row, port_, result.code, result.message, QDateTime::currentDateTime()};
  callbacks.status(QStringLiteral("%1  %2").arg(row, result.code == kExitOk ? QStringLiteral("成功：") + result.message
                                                                             : QStringLiteral("失败：") + result.message),
                   true);
  callbacks.done(done);
}

}  // namespace pw::cli
