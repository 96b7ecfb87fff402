/*
 * Turns the signals of each port's link into lines of one shared trace file. A TraceTap listens to
 * its link, passes the bytes through its own mask and answer timer, and hands the finished text to
 * TraceFile::line, where the ports meet under one mutex. Mask and timer both carry state from one
 * frame to the next, so each tap has its own and must see the link's traffic in order. TraceStep
 * adds the steps of an exchange to the same file.
 */
#include "programming/link/trace.h"

#include <QDateTime>

#include "link/system_error.h"
#include "programming/files/outputs.h"
#include "programming/link/observed_link.h"
#include "programming/step_text.h"

namespace pw::programming {

bool TraceFile::open(const QString& path, QString* error) {
  file_.setFileName(path);
  constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  bool ok;
  if (IsSpecialFile(path)) {
    ok = file_.open(QIODevice::WriteOnly | QIODevice::Text);
  } else {
    // Masked as they are, the lines still name accounts and addresses: an
    // existing file is restricted before it is emptied and written. Lines
    // go out as they come, so the trace is not replaced atomically.
    ok = (!file_.exists() || file_.setPermissions(kOwnerOnly)) &&
         file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text, kOwnerOnly);
  }
  // Reached also when the permissions could not be restricted: the && then skips the open, so
  // nothing is written to a file others may read. On success *error is left as it was.
  if (!ok) *error = QStringLiteral("无法写入跟踪文件 %1：%2").arg(path, DescribeSystemError(file_.error(), file_.errorString()));
  return ok;
}

void TraceFile::line(const QString& port, const QString& what) {
  const QString text = QStringLiteral("%1 %2 %3\n")
                           .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), port, what);
  // Write, flush and error text share one lock, so lines of two ports cannot run into each other.
  // A later failure leaves the first message in place, since that one is nearest the cause.
  QMutexLocker lock(&mutex_);
  const QByteArray bytes = text.toUtf8();
  // Flushed line by line: a trace is read after something went wrong, crashes included.
  if ((file_.write(bytes) != bytes.size() || !file_.flush()) && error_.isEmpty())
    error_ = QStringLiteral("无法写入跟踪文件 %1：%2").arg(file_.fileName(), DescribeSystemError(file_.error(), file_.errorString()));
}

QString TraceFile::error() const {
  QMutexLocker lock(&mutex_);
  return error_;
}

void TraceStep(TraceFile& file, const QString& port, const ExchangeEvent& event) {
  const QString step = StepText(event);
  if (!step.isEmpty()) file.line(port, QStringLiteral("-- ") + step);
}

// The tap is a child of the link and is deleted with it; the trace file is held by reference and
// must outlive both.
TraceTap::TraceTap(ObservedLink& link, const QString& port, TraceFile& file)
    : QObject(&link), port_(port), file_(file) {
  // Started before the connections, as each timer call below reads this clock.
  clock_.start();
  connect(&link, &Link::sent, this, [this](const QByteArray& bytes) {
    // Starting the new command returns the times of the one before, so that line lands above the
    // new ">>" line. An 8-byte command sent at 0 ms ends at 8 * 10 / 57600 s, about 1.4 ms; a
    // first byte at 5 ms is then shown as 3.6 ms.
    answered(answers_.sent(int(bytes.size()), clock_.nsecsElapsed()));
    file_.line(port_, QStringLiteral(">> ") + mask_.sent(bytes));
  });
  connect(&link, &Link::arrived, this, [this](int count) { answers_.arrived(count, clock_.nsecsElapsed()); });
  connect(&link, &Link::received, this, [this](const QByteArray& bytes) {
    file_.line(port_, QStringLiteral("<< ") + mask_.received(bytes));
  });
  connect(&link, &ObservedLink::opened, this, [this] { file_.line(port_, QStringLiteral("-- open")); });
  connect(&link, &ObservedLink::closed, this, [this] {
    // No further command will push out the last answer, so it is taken here, ahead of the close
    // line.
    answered(answers_.take());
    file_.line(port_, QStringLiteral("-- close"));
  });
  connect(&link, &ObservedLink::openFailed, this, [this](const QString& reason) {
    file_.line(port_, QStringLiteral("-- open failed: ") + reason);
  });
}

void TraceTap::answered(const std::optional<AnswerTime>& time) {
  // A command that got no answer still has a value, with 0 bytes, and gets its line; no value
  // means no command was pending.
  if (time) file_.line(port_, QStringLiteral("-- ") + AnswerTimeText(*time));
}

}  // namespace pw::programming
