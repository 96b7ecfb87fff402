#pragma once
// A Link that hands everything to the link it wraps, its signals included, so
// that a wrapper adding one thing (a trace, a better reason) overrides only
// that and can never lose a hang-up or a received chunk on the way.

#include <memory>

#include "link/link.h"

namespace pw {

class ForwardingLink : public Link {
  Q_OBJECT
 public:
  explicit ForwardingLink(std::unique_ptr<Link> inner, QObject* parent = nullptr);
  ~ForwardingLink() override;

  void setDeviceName(const QString& name) override { inner_->setDeviceName(name); }
  QString deviceName() const override { return inner_->deviceName(); }
  void open() override { inner_->open(); }
  bool isOpen() const override { return inner_->isOpen(); }
  void write(const QByteArray& bytes) override { inner_->write(bytes); }
  void close() override { inner_->close(); }
  QByteArray replyHex() const override { return inner_->replyHex(); }
  void clearReply() override { inner_->clearReply(); }
  void pumpDelay(int ms) override { inner_->pumpDelay(ms); }
  bool awaitAnswer(int expectedBytes, int quietMs, int deadlineMs) override {
    return inner_->awaitAnswer(expectedBytes, quietMs, deadlineMs);
  }

 protected:
  Link& inner() const { return *inner_; }

 private:
  std::unique_ptr<Link> inner_;
};

}  // namespace pw
