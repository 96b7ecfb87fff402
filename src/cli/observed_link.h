#pragma once
// A Link that hands everything to the link it wraps and says when it opened,
// failed to open and closed, for traces.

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

 signals:
  void opened();
  void openFailed(const QString& reason);
  void closed();

 private:
  std::unique_ptr<Link> inner_;
};

}  // namespace pw::cli
