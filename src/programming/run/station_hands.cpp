#include "programming/run/station_hands.h"

#include <QDateTime>
#include <QScopeGuard>
#include <algorithm>
#include <utility>

#include "pages/main/main_description.h"
#include "programming/link/trace.h"
#include "programming/page_ops.h"
#include "programming/run/session.h"
#include "programming/step_text.h"
#include "station/radio_label.h"

namespace pw::programming {
namespace {

class LastMessage : public MessageSink {
 public:
  void show(const QString& text) override { last = text; }
  QString last;
};

}  // namespace

StationHands::StationHands(Setup setup) : s_(std::move(setup)) {
  if (s_.record && s_.record->keeping()) {
    store_ = s_.record->openForThread();
    record_ = std::make_unique<PortRecord>(*s_.record, store_.get(), s_.port, s_.device, s_.recordOptions);
  }
}

StationHands::~StationHands() = default;

ObservedLink& StationHands::link() {
  if (!link_) {
    auto cutShort = std::make_unique<CutShortLink>(s_.links(s_.port));
    cutShort_ = cutShort.get();
    link_ = std::make_unique<ObservedLink>(std::move(cutShort));
    if (s_.trace) new TraceTap(*link_, s_.port, *s_.trace);
  }
  return *link_;
}

station::Look StationHands::look(const QStringList& passwords) {
  looked_.reset();
  station::Look found;
  bool heard = false;
  const QMetaObject::Connection c = QObject::connect(&link(), &Link::received, [&heard] { heard = true; });
  // A look is only a read: on a cable that has said nothing it may end
  // anywhere once the port is done (an exchange stopped, nothing written).
  if (done_) cutShort_->arm(done_);
  const auto disarm = qScopeGuard([this] { cutShort_->disarm(); });
  for (const QString& password : passwords) {
    LastMessage sink;
    Profile read;
    // Looks are not entries: a cable with no radio would fill the record
    // with one failed read a second.
    // A cable with nobody on it costs one attempt, not three.
    const Outcome outcome = ReadInto(Page::Main, ExchangeContext{link(), sink, s_.port, password, {}, true}, read);
    if (outcome == Outcome::Ok) {
      found.answer = station::Look::Answer::Read;
      found.account = read.pages.value(Page::Main).value(mainpage::fields::Account().key);
      looked_ = read.pages.value(Page::Main);
      break;
    }
    if (!heard) {
      // Nobody there: the other passwords would find nobody either.
      found.waitedOut = outcome == Outcome::LoginFailed;
      break;
    }
    found.answer = station::Look::Answer::Refused;
    found.message = sink.last;
  }
  QObject::disconnect(c);
  return found;
}

station::Written StationHands::write(const station::OrderRow& row,
                                     const std::function<void(const QString&)>& step) {
  const BatchJob job = s_.jobs.value(row.number);
  SessionEvents events;
  events.pageStarted = [&](Page p) { step(PageTitle(p)); };
  events.step = [&](Page p, const ExchangeEvent& event) {
    if (s_.trace) TraceStep(*s_.trace, s_.port, event);
    const QString text = StepText(event);
    if (!text.isEmpty()) step(PageTitle(p) + QLatin1Char(' ') + text);
  };
  Session session(link(), s_.port, events);
  session.setRecord(record_.get());
  // The look has just read this radio's main page: read again, it would
  // only say the same, a whole exchange later.
  if (looked_) session.useRead(Page::Main, *std::exchange(looked_, std::nullopt));
  if (record_) {
    record_->recorder()->setOrderRow(s_.order, row.number);
    record_->recorder()->setLabel(label_);
  }
  // Every row was checked before the station began.
  const SessionResult result = session.write(job.values, job.dealerPassword, Session::Checked::Already);
  if (record_) {
    record_->recorder()->setOrderRow(QString(), 0);
    record_->recorder()->setLabel(QString());
  }

  if (s_.rowEnded)
    s_.rowEnded(RowResult{job.row, s_.port, result.code, result.message, QDateTime::currentDateTime(),
                          Overlay(job.values, result.written)});
  station::Written written;
  written.message = result.message;
  if (result.code == kExitOk)
    written.end = station::RowEnd::Verified;
  // A row with a page verified and a later one failed is in the radio in
  // part: held like an unverified one, never handed to a second radio.
  else if (result.code == kExitUnverified || !result.written.pages.isEmpty())
    written.end = station::RowEnd::Unverified;
  else
    written.end = station::RowEnd::NothingWritten;
  return written;
}

void StationHands::wait(int ms) {
  // Whatever is on the cable after a wait may be another radio than the look found.
  looked_.reset();
  if (!done_) return link().pumpDelay(ms);
  int left = ms;
  do {
    const int slice = std::min(left, CutShortLink::kSliceMs);
    link().pumpDelay(slice);
    left -= slice;
  } while (left > 0 && !done_());
}

std::optional<QString> StationHands::refuseLabel(const QString& label, const QString& account) {
  if (!store_) return std::nullopt;
  auto refused = station::LabelRefusal(*store_, label, account);
  // A label that cannot be looked up could be another radio's: not written.
  if (auto* e = std::get_if<record::StoreError>(&refused))
    return QStringLiteral("无法在编程记录中核对标签 %1，没有写入（%2）").arg(label, e->message);
  return std::get<std::optional<QString>>(refused);
}

}  // namespace pw::programming
