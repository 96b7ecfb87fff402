#include "cli/run/batch.h"

#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include "cli/programming_names.h"
#include "cli/run/port_worker.h"
#include "cli/terminal/progress.h"
#include "cli/terminal/stop_signals.h"
#include "link/stop_request.h"
#include "programming/interruption.h"

namespace pw::cli {
namespace {

struct Port {
  QThread* thread;
  PortWorker* worker;
};

QList<Port> StartPorts(const BatchOptions& options, const LinkFactory& links) {
  QList<Port> ports;
  for (const QString& name : options.ports) {
    auto* thread = new QThread;
    thread->setObjectName(name);
    auto* worker = new PortWorker(name, links, options.trace);
    // A keeper without an open store is not handed on: the worker then has no keeper and runs its
    // rows unrecorded.
    if (options.record && options.record->keeping())
      worker->keepRecord(options.record, options.devices.value(name), options.recordOptions);
    worker->moveToThread(thread);
    // The link is made and destroyed on the port's thread.
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    QObject::connect(thread, &QThread::started, [] { stop_signals::KeepFromThisThread(); });
    thread->start();
    ports.append({thread, worker});
  }
  return ports;
}

// Every thread is told to quit before the first wait, so the ports wind down side by side. The
// wait must come before the delete, because destroying a QThread that is still running aborts the
// program.
void StopPorts(const QList<Port>& ports) {
  for (const Port& p : ports) p.thread->quit();
  for (const Port& p : ports) {
    p.thread->wait();
    delete p.thread;
  }
}

}  // namespace

QList<RowResult> RunBatch(const QList<BatchJob>& jobs, const BatchOptions& options, Io& io,
                          const LinkFactory& links) {
  QList<RowResult> results;
  // Filled in advance so that results[index] exists for every job. The invalid time marks a row as
  // not run until its real result replaces the entry.
  for (const BatchJob& job : jobs) results.append({job.row, QString(), kExitOk, QString(), QDateTime(), job.values});

  ProgressBoard board(io, options.ports);
  const QList<Port> ports = StartPorts(options, links);
  QObject home;  // news from the ports is handled here, on the calling thread
  const int perRound = ports.size();

  // Once a stop was requested no further row begins; each says so in the report.
  const auto notBegun = [&](int from) {
    for (int i = from; i < jobs.size(); ++i)
      results[i] = {jobs[i].row, QString(), kExitInterrupted, Interrupted(QStringLiteral("没有开始")), QDateTime(),
                    jobs[i].values};
  };
  for (int first = 0; first < jobs.size(); first += perRound) {
    if (stop::Requested()) {
      notBegun(first);
      break;
    }
    if (first > 0 && options.pauseBetweenRounds) {
      board.close();
      // The last round may be short: with 7 jobs on 3 ports, first = 6 gives last = min(9, 7) = 7,
      // and the prompt names the row of jobs[6] at both ends.
      const int last = std::min(first + perRound, int(jobs.size()));
      const auto answer = io.readLine(
          QStringLiteral("请把各串口换上下一批对讲机（第%1–%2行），然后按回车；输入 q 结束: ")
              .arg(jobs[first].row)
              .arg(jobs[last - 1].row));
      // The signal ends the wait for the operator's answer as well.
      if (stop::Requested()) {
        notBegun(first);
        break;
      }
      // No answer at all ends the batch just as q does. The rows left keep their prefilled
      // entries, without the interrupted code that notBegun gives.
      if (!answer || answer->trimmed().compare(QLatin1String("q"), Qt::CaseInsensitive) == 0) break;
    }

    QEventLoop loop;
    int running = 0;
    for (int i = 0; i < perRound && first + i < jobs.size(); ++i) {
      const int index = first + i;
      // Counted before the job is posted. The matching decrement runs on this thread inside
      // loop.exec(), so the count cannot fall to zero while rows are still being handed out.
      ++running;
      PortWorker::Callbacks callbacks;
      // Here i is the port's slot on the board, not the job's index. Status and done are both
      // queued to home, so a row's last status is shown before its result can end the loop.
      callbacks.status = [&home, &board, i](const QString& status, bool milestone) {
        QMetaObject::invokeMethod(&home, [&board, i, status, milestone] { board.update(i, status, milestone); },
                                  Qt::QueuedConnection);
      };
      callbacks.done = [&home, &results, &running, &loop, &options, index](const RowResult& result) {
        QMetaObject::invokeMethod(
            &home,
            [&results, &running, &loop, &options, index, result] {
              results[index] = result;
              if (options.rowEnded) options.rowEnded(result);
              if (--running == 0) loop.quit();
            },
            Qt::QueuedConnection);
      };
      const BatchJob job = jobs[index];
      PortWorker* worker = ports[i].worker;
      QMetaObject::invokeMethod(worker, [worker, job, callbacks] { worker->program(job, callbacks); },
                                Qt::QueuedConnection);
    }
    loop.exec();
  }

  StopPorts(ports);
  board.close();
  return results;
}

}  // namespace pw::cli
