/*
 * Wraps the pages' radio exchanges so that their values and last message can go into the record.
 * The builders at the end pair a page function with its hooks in a WindowExchange; its run slips a
 * note into the values hook for a write, or into the show hook for a read. RunRecorded runs such
 * an exchange directly when nothing is being kept, and otherwise passes it on with its backup read
 * and a policy that says whether that read is wanted.
 */
#include "windows/recorded_exchange.h"

#include "pages/apn/apn_exchange.h"
#include "pages/boot/boot_exchange.h"
#include "pages/gps/gps_exchange.h"
#include "record/entry_from_page.h"
#include "record/recorded_exchange.h"
#include "windows/window_record.h"

namespace pw {
namespace {

// Passes each message on (or, quiet, nowhere) and keeps the last: the entry's message.
class NotingSink : public MessageSink {
 public:
  explicit NotingSink(MessageSink* forward) : forward_(forward) {}
  void show(const QString& text) override {
    last = text;
    if (forward_) forward_->show(text);
  }
  QString last;

 private:
  MessageSink* forward_;
};

// The signature shared by the page functions wrapped here, so that one set of templates serves
// every Hooks type.
template <typename Hooks>
using PageRun = Outcome (*)(Link&, MessageSink&, const QString&, const Hooks&);

// The exchange with its values noted as it asks for them.
template <typename Hooks>
WindowExchange::Run Asking(Link& link, const QString& port, const Hooks& hooks, PageRun<Hooks> exchange) {
  // The lambda runs after the builder has returned, so it owns copies of port and hooks. The link
  // is held by reference and must outlive the WindowExchange.
  return [&link, port, hooks, exchange](MessageSink& messages, const WindowExchange::Note& note) {
    Hooks noted = hooks;
    // The original function is kept in `asked`, so the replacement calls that and not itself. An
    // exchange that ends before asking for its values notes none.
    noted.values = [asked = hooks.values, note] {
      auto values = asked();
      note(record::PageValues(values));
      return values;
    };
    return exchange(link, messages, port, noted);
  };
}

// The exchange with what it reads noted before the window shows it.
template <typename Hooks>
WindowExchange::Run Showing(Link& link, const QString& port, const Hooks& hooks, PageRun<Hooks> exchange) {
  return [&link, port, hooks, exchange](MessageSink& messages, const WindowExchange::Note& note) {
    Hooks noted = hooks;
    // Generic, because each page shows a display type of its own.
    noted.show = [shown = hooks.show, note](const auto& display) {
      note(record::PageValues(display));
      // The window's function may be empty, as it is for a backup; the values have been noted by
      // then all the same.
      if (shown) shown(display);
    };
    return exchange(link, messages, port, noted);
  };
}

// The page's read for a backup: the window's values to log in with, nothing
// shown, no gauge moved, no button touched.
template <typename Hooks>
WindowExchange::Run Backup(Link& link, const QString& port, const Hooks& hooks, PageRun<Hooks> read) {
  // Only `values` is carried over and the other hooks keep their defaults. Showing still puts in a
  // show hook, which is how the values read reach the note.
  Hooks quiet;
  quiet.values = hooks.values;
  return Showing(link, port, quiet, read);
}

// Leaves backup and refused empty; the main, APN and boot writes fill them in afterwards.
WindowExchange Made(const QString& page, Direction direction, const QString& port, WindowExchange::Run run) {
  WindowExchange x;
  x.page = page;
  x.direction = direction;
  x.port = port;
  x.run = std::move(run);
  return x;
}

// A write notes the values the window supplies, not values read back from the radio.
template <typename Hooks>
WindowExchange Write(const QString& page, Link& link, const QString& port, const Hooks& hooks,
                     PageRun<Hooks> write) {
  return Made(page, Direction::Write, port, Asking(link, port, hooks, write));
}

template <typename Hooks>
WindowExchange Read(const QString& page, Link& link, const QString& port, const Hooks& hooks,
                    PageRun<Hooks> read) {
  return Made(page, Direction::Read, port, Showing(link, port, hooks, read));
}

}  // namespace

QString BackupFailedMessage(const QString& readMessage) {
  return QStringLiteral("写入前的备份读取没有成功（%1），没有写入。").arg(readMessage);
}

Outcome RunRecorded(WindowRecord* record, MessageSink& messages, const WindowExchange& x) {
  const WindowExchange::Note ignore = [](const record::Values&) {};
  // With no record being kept the exchange runs as it is, and no backup read comes before it.
  if (!record || !record->keeping()) return x.run(messages, ignore);

  // Two sinks keep the messages apart: those of the backup read are only remembered, those of the
  // exchange itself also reach the user.
  NotingSink quiet(nullptr);
  NotingSink shown(&messages);
  record::RecordedExchange recorded;
  recorded.page = x.page;
  recorded.direction = x.direction;
  if (x.backup)
    recorded.backup = [&](const record::Note& note) { return record::Ended{x.backup(quiet, note), quiet.last}; };
  // Braces evaluate from left to right, so shown.last is read after the run has set it. The backup
  // above relies on the same order.
  recorded.exchange = [&](const record::Note& note) { return record::Ended{x.run(shown, note), shown.last}; };
  // The windows refuse no account and write on whatever the record says: a
  // verified write's account is this radio's afterwards.
  record::RecordPolicy policy;
  policy.claims = record::RecordPolicy::Claims::AfterVerified;
  // A backup needs a write that has a backup read, the setting switched on, and no refusal.
  // refused() comes last, so the values are asked for only when the rest holds; a write known to
  // be refused then costs no read of the radio. An empty refused counts as no refusal.
  policy.backup = x.direction == Direction::Write && x.backup && record->backupBeforeWrite() &&
                  !(x.refused && x.refused());
  record::PortRecorder recorder = record->on(x.port);
  const record::RecordedResult result = record::RunRecordedExchange(&recorder, recorded, policy);
  // The backup's messages went to the quiet sink, so its last one is told to the user here, inside
  // the text that says nothing was written.
  if (result.stop == record::RecordedResult::Stop::Backup) messages.show(BackupFailedMessage(quiet.last));
  return result.ended.outcome;
}

WindowExchange MainWrite(Link& link, const QString& port, const mainpage::MainPageHooks& hooks) {
  WindowExchange x = Write(record::kMainPage, link, port, hooks,
                                                                           mainpage::WriteMain);
  x.backup = Backup(link, port, hooks, mainpage::ReadMain);
  // The values are fetched when this is called, not when the exchange is built, so the check sees
  // the window as it then stands.
  x.refused = [port, values = hooks.values] { return mainpage::WriteRefusal(port, values()).has_value(); };
  return x;
}

WindowExchange MainRead(Link& link, const QString& port, const mainpage::MainPageHooks& hooks) {
  return Read(record::kMainPage, link, port, hooks, mainpage::ReadMain);
}

WindowExchange ApnWrite(Link& link, const QString& port, std::function<apn::ApnValues()> values) {
  // `values` is copied, not moved, because the refusal check below needs it too.
  const apn::ApnHooks hooks{values, {}};
  WindowExchange x = Write(record::kApnPage, link, port, hooks, apn::WriteApn);
  x.backup = Backup(link, port, hooks, apn::ReadApn);
  x.refused = [port, values] { return apn::WriteRefusal(port, values()).has_value(); };
  return x;
}

WindowExchange ApnRead(Link& link, const QString& port, std::function<apn::ApnValues()> values,
                       std::function<void(const apn::ApnDisplay&)> show) {
  return Read(record::kApnPage, link, port, apn::ApnHooks{std::move(values), std::move(show)}, apn::ReadApn);
}

WindowExchange BootWrite(Link& link, const QString& port, std::function<boot::BootValues()> values) {
  const boot::BootHooks hooks{values, {}};
  WindowExchange x =
      Write(record::kBootPage, link, port, hooks, boot::WriteBootMessages);
  // The backup logs in with the same values hook as the write, but gets the radio's current
  // messages through its own show hook.
  x.backup = Backup(link, port, hooks, boot::ReadBootMessages);
  x.refused = [port, values] { return boot::WriteRefusal(port, values()).has_value(); };
  return x;
}

WindowExchange BootRead(Link& link, const QString& port, std::function<boot::BootValues()> values,
                        std::function<void(const boot::BootDisplay&)> show) {
  return Read(record::kBootPage, link, port, boot::BootHooks{std::move(values), std::move(show)},
              boot::ReadBootMessages);
}

// The GPS read stores the echo-off command in the radio: it is no backup.
WindowExchange GpsWrite(Link& link, const QString& port, std::function<gps::GpsValues()> values) {
  // As x.backup stays empty, RunRecorded asks for no backup here even when backupBeforeWrite() is
  // on, and refused has no use.
  return Write(record::kGpsPage, link, port, gps::GpsHooks{std::move(values), {}},
                                              gps::WriteGps);
}

WindowExchange GpsRead(Link& link, const QString& port, std::function<gps::GpsValues()> values,
                       std::function<void(const gps::GpsDisplay&)> show) {
  return Read(record::kGpsPage, link, port, gps::GpsHooks{std::move(values), std::move(show)}, gps::ReadGps);
}

// The dealer password has no read of its own to back up.
WindowExchange DealerChange(Link& link, const QString& port, const dealer::DealerHooks& hooks) {
  // Going through Write, the change is recorded with the values it asks for, and runs without a
  // backup whatever the setting.
  return Write(record::kDealerPage, link, port, hooks,
                                                          dealer::ChangeDealerPassword);
}

}  // namespace pw
