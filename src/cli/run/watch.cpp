#include "cli/run/watch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSet>
#include <QTimer>

#include "cli/programming_names.h"
#include "cli/terminal/progress.h"
#include "cli/terminal/stop_signals.h"
#include "pages/dealer/dealer_description.h"
#include "pages/main/main_description.h"
#include "programming/fields.h"
#include "programming/run/order_station.h"
#include "programming/run/session.h"
#include "station/order_record.h"
#include "station/radio_label.h"
#include "station/station.h"
#include "station/station_board.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace pw::cli {
namespace {

QString RowText(int row) { return QStringLiteral("第%1行  ").arg(row); }

// A port's line for its news; empty: the line stays as it is.
QString LineOf(const station::PortNews& n) {
  using W = station::PortNews::What;
  switch (n.what) {
    case W::Looking: return QStringLiteral("等待对讲机");
    case W::WaitingLabel:
      return n.place == 1 ? QStringLiteral("等待扫码：下一个扫到的标签给这台对讲机")
                          : QStringLiteral("等待扫码：前面还有 %1 台对讲机等待标签").arg(n.place - 1);
    case W::Writing:
      return RowText(n.row) + QStringLiteral("写入中") + (n.text.isEmpty() ? QString() : QStringLiteral("  ") + n.text);
    case W::Verified:
      return RowText(n.row) + (n.account.isEmpty() ? QStringLiteral("成功：") + n.text
                                                   : QStringLiteral("成功：账号 %1").arg(n.account));
    case W::AlreadyDone:
      return RowText(n.row) + QStringLiteral("已写入并校验过（账号 %1），没有再写入；请换下一台").arg(n.account);
    case W::HoldsRow:
      return RowText(n.row) +
             QStringLiteral("这台对讲机已有账号 %1（这一行没有校验或正在另一串口写入），没有写入；请换下一台").arg(n.account);
    case W::Failed:
      return (n.row ? RowText(n.row) : QString()) + QStringLiteral("失败：") + n.text +
             (n.label.isEmpty() ? QString() : QStringLiteral("（标签 %1）").arg(n.label));
    case W::LoginRefused:
      return QStringLiteral("失败：") + n.text + QStringLiteral("（经销商密码不对，没有写入；请给出这批对讲机的经销商密码）") +
             (n.label.isEmpty() ? QString() : QStringLiteral("（标签 %1）").arg(n.label));
    case W::NoPort: return n.text;
    case W::Unverified: return RowText(n.row) + QStringLiteral("失败：") + n.text;
    case W::NoRowLeft: return QStringLiteral("没有可分配的行：等待其他串口的结果");
    case W::RecordDown: return QStringLiteral("暂停：") + n.text;
    case W::WaitingGone: return QString();  // the result stays shown until the radio is taken away
    case W::Stopped: return QString();
  }
  return QString();
}

}  // namespace

WatchResult RunWatch(const QList<BatchJob>& jobs, const BatchOptions& options, const WatchOptions& watch, Io& io,
                     const LinkFactory& links) {
  WatchResult out;
  for (const BatchJob& job : jobs) out.results.append({job.row, QString(), kExitOk, QString(), QDateTime(), job.values});
  QList<station::OrderRow> rows;
  QMap<int, BatchJob> byRow;
  QMap<int, int> indexOfRow;
  for (int i = 0; i < jobs.size(); ++i) {
    rows.append(RowOf(jobs[i]));
    byRow.insert(jobs[i].row, jobs[i]);
    indexOfRow.insert(jobs[i].row, i);
  }
  station::Order order(rows);
  TakeFromRecord(jobs, options, watch.order, order, out.results);

  QStringList lines = options.ports;
  lines.append(QStringLiteral("合计"));
  ProgressBoard board(io, lines);
  const int total = int(options.ports.size());
  QElapsedTimer clock;
  clock.start();
  station::RadioRate rate;
  rate.start(clock.elapsed());
  QString shownCounts;
  QSet<int> paused;  // ports waiting for the record to give their radio a row
  // Redrawn when a count changes: a plain log gets a line per change, not
  // one per step.
  const auto showTotal = [&] {
    const station::OrderCounts c = order.counts();
    QString counts = station::CountsText(c);
    if (!paused.isEmpty()) counts += QStringLiteral("，编程记录连接不上：暂停分配，正在重新连接");
    if (counts == shownCounts) return;
    shownCounts = counts;
    board.update(total, counts + QStringLiteral("，") + station::RadioRate::Text(rate.perHour(clock.elapsed())), true);
  };

  QObject home;  // rows' results arrive here, on the calling thread
  QSet<int> writtenHere;  // rows this run wrote (or tried to)
  const station::HandsFactory made =
      HandsOf(byRow, options, watch.order, links, [&home, &out, &options, &indexOfRow, &writtenHere](const RowResult& r) {
        QMetaObject::invokeMethod(
            &home,
            [&out, &options, &indexOfRow, &writtenHere, r] {
              out.results[indexOfRow.value(r.row)] = r;
              writtenHere.insert(r.row);
              if (options.rowEnded) options.rowEnded(r);
            },
            Qt::QueuedConnection);
      });
  const station::HandsFactory hands = [&made](const QString& port) {
    stop_signals::KeepFromThisThread();
    return made(port);
  };

  station::PortRunOptions portOptions;
  portOptions.lookIntervalMs = watch.lookIntervalMs;
  // Labels are read only as radios wait for them, so that a line scanned
  // ahead stays in the input until its radio is found.
  // Shared with the reader, which may outlive this run blocked on a terminal.
  const auto labels = std::make_shared<station::LabelDesk>();
  const auto readerDone = std::make_shared<std::atomic<bool>>(false);
  std::thread reader;
  if (watch.scan) {
    portOptions.labels = labels.get();
    reader = std::thread([labels, readerDone, &io] {
      while (labels->waitForAsker()) {
        const std::optional<QString> line = io.readLine(QString());
        if (!line) break;
        // A double scan is said (on this program's thread), and the reader
        // waits on for the radio's own label.
        labels->give(station::LabelFromLine(*line));
      }
      labels->close();
      *readerDone = true;
    });
  }
  showTotal();
  {
    station::Station st(options.ports, order, hands, portOptions);
    QEventLoop loop;
    QObject::connect(&st, &station::Station::news, &home, [&](const station::PortNews& n) {
      if (n.what == station::PortNews::What::Verified) rate.done(clock.elapsed());
      using W = station::PortNews::What;
      if (n.what == W::RecordDown)
        paused.insert(n.port);
      else if (n.what != W::Looking && n.what != W::WaitingGone && n.what != W::WaitingLabel)
        paused.remove(n.port);
      const QString line = LineOf(n);
      if (!line.isEmpty())
        board.update(n.port, line, n.what != station::PortNews::What::Writing || n.text.isEmpty());
      showTotal();
    });
    QObject::connect(&st, &station::Station::finished, &loop, &QEventLoop::quit);
    // A label scanned twice is said on the total's line until the counts change.
    QTimer notes;
    QObject::connect(&notes, &QTimer::timeout, &home, [&] {
      for (const QString& note : labels->takeNotes()) {
        board.update(total, note, true);
        shownCounts.clear();
      }
    });
    if (watch.scan) notes.start(100);
    st.start();
    loop.exec();
  }
  labels->close();
  if (reader.joinable()) {
    // A reader blocked on a terminal's input would hold the program open: it
    // is left behind once it has had a moment to see the desk closed.
    QElapsedTimer waited;
    waited.start();
    while (!*readerDone && !waited.hasExpired(500)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (*readerDone) reader.join();
    else reader.detach();
  }
  // The news and results still queued.
  QCoreApplication::sendPostedEvents(&home);
  // Rows this station did not write may have been written meanwhile by
  // another station on the order: the report says so, from the record.
  // On a connection of its own: the run's may have been cut while the ports
  // worked (the server restarted), and a look that cannot be made loses
  // nothing of the record.
  if (const std::unique_ptr<record::Store> fresh =
          options.record && options.record->keeping() ? options.record->openForThread(nullptr, true) : nullptr) {
    QList<RowResult> latest;
    for (const BatchJob& job : jobs) latest.append({job.row, QString(), kExitOk, QString(), QDateTime(), job.values});
    station::Order scratch(rows);
    TakeFromRecord(jobs, options, watch.order, scratch, latest, fresh.get());
    for (int i = 0; i < jobs.size(); ++i)
      if (latest[i].finished.isValid() &&
          (!writtenHere.contains(jobs[i].row) || (out.results[i].code != kExitOk && latest[i].code == kExitOk)))
        out.results[i] = latest[i];
  }
  showTotal();
  board.close();
  out.allVerified = order.allVerified();
  return out;
}

}  // namespace pw::cli
