#pragma once
// A Link that, when its port is held by another program, names that program in
// the reason it gives (where the system tells), so that the user knows what to
// close. Everything else goes to the link it wraps.

#include <memory>

#include "cli/link_factory.h"
#include "host/system_paths.h"
#include "link/link.h"

namespace pw::cli {

class HolderNamingLink : public Link {
  Q_OBJECT
 public:
  HolderNamingLink(std::unique_ptr<Link> inner, host::SystemPaths paths);

  void setDeviceName(const QString& name) override { inner_->setDeviceName(name); }
  QString deviceName() const override { return inner_->deviceName(); }
  void open() override;
  bool isOpen() const override { return inner_->isOpen(); }
  void write(const QByteArray& bytes) override { inner_->write(bytes); }
  void close() override { inner_->close(); }
  QByteArray replyHex() const override { return inner_->replyHex(); }
  void clearReply() override { inner_->clearReply(); }
  void pumpDelay(int ms) override { inner_->pumpDelay(ms); }

 private:
  std::unique_ptr<Link> inner_;
  host::SystemPaths paths_;
};

// Every link of `links` wrapped so.
LinkFactory NamingHolders(LinkFactory links, host::SystemPaths paths);

}  // namespace pw::cli
