#include "programming/run/station_hands.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QScopeGuard>
#include <algorithm>
#include <utility>

#include "pages/main/main_description.h"
#include "programming/link/trace.h"
#include "programming/page_ops.h"
#include "programming/run/session.h"
#include "programming/step_text.h"
#include "link/frames.h"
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
    // A port sharing an order's rows tries again while it is out of reach.
    store_ = s_.record->openForThread(&downWhy_, !s_.order.isEmpty());
    record_ = std::make_unique<PortRecord>(*s_.record, store_.get(), s_.port, s_.device, s_.recordOptions);
    if (!s_.order.isEmpty())
      share_ = std::make_unique<RowShare>(
          s_.order, record::RowTaker{s_.record->station(), QCoreApplication::applicationPid()}, s_.port, s_.device);
    if (!store_) {
      down_ = true;
      retried_.start();
    }
  }
}

bool StationHands::recordUp(QString* why) {
  if (!down_) return true;
  if (retried_.isValid() && !retried_.hasExpired(kReconnectMs)) {
    *why = downWhy_;
    return false;
  }
  retried_.start();
  auto store = s_.record->openForThread(&downWhy_, true);
  if (!store) {
    *why = downWhy_;
    return false;
  }
  // The session's record goes with the connection it was made on.
  record_.reset();
  store_ = std::move(store);
  record_ = std::make_unique<PortRecord>(*s_.record, store_.get(), s_.port, s_.device, s_.recordOptions);
  down_ = false;
  return true;
}

// Nothing is lost to the record yet: no row is given while it is out of
// reach, and what it did not take is given again once it is back. What a
// write under way could not record, its session says itself.
void StationHands::recordFailed(const record::StoreError& error) {
  down_ = true;
  downWhy_ = error.message;
  // The next look tries again at once: a statement that failed once may
  // have been the connection's last, and a new one may do.
  retried_.invalidate();
}

station::Offer StationHands::offer(station::Order& order, const station::Look& look, const QString& label) {
  if (!share_) return PortHands::offer(order, look, label);
  QString why;
  station::Offer offer;
  offer.what = station::Offer::What::RecordDown;
  if (!recordUp(&why)) {
    offer.text = QStringLiteral("编程记录连接不上，暂停分配，正在重新连接（%1）").arg(why);
    return offer;
  }
  record::StoreError error{record::StoreError::Kind::Failed, QString()};
  offer = share_->offer(*store_, order, look, label, &error);
  if (offer.what == station::Offer::What::RecordDown) {
    recordFailed(error);
    offer.text = QStringLiteral("编程记录连接不上，暂停分配，正在重新连接（%1）").arg(error.message);
  }
  return offer;
}

void StationHands::ended(station::Order& order, const station::OrderRow& row, const station::Written& written) {
  if (!share_) return PortHands::ended(order, row, written);
  record::StoreError error{record::StoreError::Kind::Failed, QString()};
  // Out of reach, the change is kept and given once the record is back.
  if (!share_->ended(down_ ? nullptr : store_.get(), order, row, written, &error) && !down_) recordFailed(error);
}

void StationHands::putBack(station::Order& order, const station::OrderRow& row) {
  if (!share_) return PortHands::putBack(order, row);
  record::StoreError error{record::StoreError::Kind::Failed, QString()};
  if (!share_->putBack(down_ ? nullptr : store_.get(), order, row, &error) && !down_) recordFailed(error);
}

void StationHands::refresh(station::Order& order) {
  if (!share_) return;
  QString why;
  if (!recordUp(&why)) return;
  record::StoreError error{record::StoreError::Kind::Failed, QString()};
  if (!share_->flush(*store_, &error) || !share_->follow(*store_, order, &error)) recordFailed(error);
}

StationHands::~StationHands() {
  // The port ends with changes the record never took: they are lost to it.
  if (share_ && share_->anythingToFlush()) s_.record->failed(downWhy_);
}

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
  // Whether anything answered before the first login went out: the echo-off's answer.
  bool loginSent = false;
  bool heardBeforeLogin = false;
  const QMetaObject::Connection c = QObject::connect(&link(), &Link::received, [&heard] { heard = true; });
  const QMetaObject::Connection s = QObject::connect(&link(), &Link::sent, [&](const QByteArray& bytes) {
    if (loginSent || !bytes.startsWith(frames::kLoginPrefix)) return;
    loginSent = true;
    heardBeforeLogin = heard;
  });
  // A look is only a read: on a cable that has said nothing it may end
  // anywhere once the port is done (an exchange stopped, nothing written).
  if (done_) cutShort_->arm(done_);
  const auto disarm = qScopeGuard([this] { cutShort_->disarm(); });
  for (const QString& password : passwords) {
    LastMessage sink;
    Profile read;
    std::optional<ExchangeEvent> notOpened;
    const ExchangeEvents events = [&notOpened](const ExchangeEvent& e) {
      if (e.kind == ExchangeEvent::Kind::PortNotOpened) notOpened = e;
    };
    // Looks are not entries: a cable with no radio would fill the record
    // with one failed read a second.
    // A cable with nobody on it costs one attempt, not three.
    const Outcome outcome = ReadInto(page_name::kMain, ExchangeContext{link(), sink, s_.port, password, events, true}, read);
    if (outcome == Outcome::Ok) {
      found.answer = station::Look::Answer::Read;
      found.account = read.pages.value(page_name::kMain).value(mainpage::fields::Account().key);
      found.echoHeard = heardBeforeLogin;
      looked_ = read.pages.value(page_name::kMain);
      lookedAccount_ = found.account;
      break;
    }
    if (!heard) {
      // No such device is not an empty cable: the dealer has a port to correct.
      if (notOpened && notOpened->failure == OpenFailure::Missing)
        found.noPort = QStringLiteral("没有这个串口（%1）").arg(notOpened->reason);
      // Nobody there: the other passwords would find nobody either.
      found.waitedOut = outcome == Outcome::LoginFailed;
      break;
    }
    found.answer = station::Look::Answer::Refused;
    found.message = sink.last;
    found.loginRefused = outcome == Outcome::LoginFailed;
  }
  QObject::disconnect(c);
  QObject::disconnect(s);
  return found;
}

void StationHands::failedRadio(const QString& label, const QString& message) {
  if (!record_ || label.isEmpty()) return;
  // The look that failed is the radio's one exchange: its entry carries the label.
  record_->recorder()->setLabel(label);
  record_->recorder()->add(PageName(page_name::kMain), record::Kind::Read, record::Outcome::Failed, message, {});
  record_->recorder()->setLabel(QString());
}

station::Written StationHands::write(const station::OrderRow& row,
                                     const std::function<void(const QString&)>& step) {
  const BatchJob job = s_.jobs.value(row.number);
  // Its radio found again holds these pages verified already: the rest goes to it.
  Profile values = job.values;
  for (const QString& done : row.donePages)
    if (const auto page = PageFromName(done)) values.pages.remove(*page);
  station::Written written;
  written.donePages = row.donePages;
  if (values.isEmpty()) {
    written.end = station::RowEnd::Verified;
    written.message = QStringLiteral("各页此前都已写入并校验");
    return written;
  }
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
  if (looked_) {
    session.useRead(page_name::kMain, *std::exchange(looked_, std::nullopt));
    session.radioHolds(lookedAccount_);
  }
  if (record_) {
    record_->recorder()->setOrderRow(s_.order, row.number);
    record_->recorder()->setLabel(label_);
  }
  // Every row was checked before the station began.
  const SessionResult result = session.write(values, job.dealerPassword, Session::Checked::Already);
  if (record_) {
    record_->recorder()->setOrderRow(QString(), 0);
    record_->recorder()->setLabel(QString());
  }

  if (s_.rowEnded)
    s_.rowEnded(RowResult{job.row, s_.port, result.code, result.message, QDateTime::currentDateTime(),
                          Overlay(job.values, result.written)});
  written.message = result.message;
  for (Page page : result.verified) written.donePages.append(PageName(page));
  if (result.code == kExitOk)
    written.end = station::RowEnd::Verified;
  // A write frame went out and nothing verified it: the radio may hold it.
  else if (result.code == kExitUnverified)
    written.end = station::RowEnd::Unverified;
  // Some pages verified, a later one failed with nothing sent: the radio
  // holds part of the row, and gets the rest when it is found again.
  else if (!written.donePages.isEmpty())
    written.end = station::RowEnd::Partial;
  else if (result.accountRefused)
    written.end = station::RowEnd::Refused;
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
