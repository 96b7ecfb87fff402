#pragma once
// A Link that hands everything to the link it wraps and remembers what the
// command line needs beyond the windows' messages: why the port would not open
// (the exchanges only say "串口已经被使用!"), and when it opened and closed (for
// traces and progress).

#include <memory>

#include "link/link.h"

namespace pw::cli {

class ObservedLink : public Link {
  Q_OBJECT
 public:
  explicit ObservedLink(std::unique_ptr<Link> inner, QObject* parent = nullptr);
  ~ObservedLink() override;

  void setDeviceName(const QString& name) override { inner_->setDeviceName(name); }
  QString deviceName() const override { return inner_->deviceName(); }
  void open() override;
  bool isOpen() const override { return inner_->isOpen(); }
  void write(const QByteArray& bytes) override { inner_->write(bytes); }
  void close() override;
  QByteArray replyHex() const override { return inner_->replyHex(); }
  void clearReply() override { inner_->clearReply(); }
  void pumpDelay(int ms) override { inner_->pumpDelay(ms); }

  // The system's reason of the last failed open; empty once an open succeeds.
  QString lastOpenError() const { return lastOpenError_; }
  void forgetOpenError() { lastOpenError_.clear(); }

 signals:
  void opened();
  void openFailed(const QString& reason);
  void closed();

 private:
  std::unique_ptr<Link> inner_;
  QString lastOpenError_;
};

}  // namespace pw::cli
