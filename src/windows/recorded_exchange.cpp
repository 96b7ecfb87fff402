/*
 * Runs a window's exchange, either alone or through the record's runner, which gets the exchange
 * and an optional backup read as callbacks. Each callback returns its outcome with the last
 * message its sink heard, and the runner's result decides what the window is told.
 */
#include "windows/recorded_exchange.h"

#include "pages/common/page_description.h"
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

}  // namespace

QString BackupFailedMessage(const QString& readMessage) {
  return QStringLiteral("写入前的备份读取没有成功（%1），没有写入。").arg(readMessage);
}

Outcome RunRecorded(WindowRecord* record, MessageSink& messages, const WindowExchange& x) {
  // Runs call their note unconditionally, and calling an empty std::function throws, so a
  // do-nothing one stands in.
  const WindowExchange::Note ignore = [](const record::Values&) {};
  if (!record || !record->keeping()) return x.run(messages, ignore);

  // Two sinks keep the backup's message out of the write's own entry.
  NotingSink quiet(nullptr);
  NotingSink shown(&messages);
  record::RecordedExchange recorded;
  recorded.page = x.page;
  recorded.direction = x.direction;
  if (x.backup)
    recorded.backup = [&](const record::Note& note) { return record::Ended{x.backup(quiet, note), quiet.last}; };
  // Braces evaluate left to right, so the run has ended before its last message is read.
  recorded.exchange = [&](const record::Note& note) { return record::Ended{x.run(shown, note), shown.last}; };
  // The windows refuse no account and write on whatever the record says: a
  // verified write's account is this radio's afterwards.
  record::RecordPolicy policy;
  policy.claims = record::RecordPolicy::Claims::AfterVerified;
  // The refusal is asked last, only when a backup would otherwise be made. A refused write skips
  // the backup but still runs, so it gives its own message.
  policy.backup = x.direction == Direction::Write && x.backup && record->backupBeforeWrite() &&
                  !(x.refused && x.refused());
  record::PortRecorder recorder = record->on(x.port);
  const record::RecordedResult result = record::RunRecordedExchange(&recorder, recorded, policy);
  // The quiet sink showed nothing, so the reason is passed on here.
  if (result.stop == record::RecordedResult::Stop::Backup) messages.show(BackupFailedMessage(quiet.last));
  return result.ended.outcome;
}

namespace window_exchange {

bool BackedUp(const QString& page) {
  const PageDescription* description = PageDescriptionNamed(page);
  return description && description->backedUp;
}

// Leaves run empty: the caller must set it before RunRecorded.
WindowExchange Made(const QString& page, Direction direction, const QString& port) {
  WindowExchange x;
  x.page = page;
  x.direction = direction;
  x.port = port;
  return x;
}

}  // namespace window_exchange

}  // namespace pw
