/*
 * Runs a page's own exchange against a link whose open() throws, and turns the outcome into a
 * refusal text. Both entry points wrap the page's read or write in a lambda for Refusal, which
 * supplies the link and a sink that keeps the last message.
 */
#include "cli/dry_run.h"

namespace pw::cli {
namespace {

class UnopenableLink : public Link {
 public:
  void setDeviceName(const QString& name) override { name_ = name; }
  QString deviceName() const override { return name_; }
  void open() override { throw LinkError("dry run"); }
  bool isOpen() const override { return false; }
  void write(const QByteArray&) override {}
  void close() override {}
  QByteArray replyHex() const override { return {}; }
  void clearReply() override {}
  void pumpDelay(int) override {}

 private:
  QString name_;
};

class LastMessage : public MessageSink {
 public:
  void show(const QString& text) override { last = text; }
  QString last;
};

QString Refusal(const std::function<Outcome(const ExchangeContext&)>& run, const QString& port,
                const QString& dealerPassword) {
  UnopenableLink link;
  LastMessage messages;
  const Outcome outcome = run(ExchangeContext{link, messages, port, dealerPassword});
  // Messages shown with another outcome, such as a failed open, are dropped.
  return outcome == Outcome::Refused ? messages.last : QString();
}

}  // namespace

QString DryRunRefusal(const PageOps& ops, const QString& port, const QString& dealerPassword,
                      const FieldMap& values) {
  return Refusal([&](const ExchangeContext& c) { return ops.write(c, values); }, port,
                 dealerPassword);
}

// `ops.read` must be set; DealerPageOps, for one, does not assign it. The profile is just a place
// for the read's results.
QString DryRunReadRefusal(const PageOps& ops, const QString& port, const QString& dealerPassword) {
  Profile ignored;
  return Refusal([&](const ExchangeContext& c) { return ops.read(c, ignored); }, port,
                 dealerPassword);
}

}  // namespace pw::cli
