#pragma once
// The production Link: Comm1 (QSerialPort at 57600 8N1, no flow control, DTR and
// RTS raised) with ReplyHex filled by Comm1ReceiveData, and PumpDelay.

#include <memory>

#include "link/link.h"

namespace pw {

class Comm;  // link/comm.h

class SerialLink : public Link {
  Q_OBJECT
 public:
  explicit SerialLink(QObject* parent = nullptr);
  ~SerialLink() override;

  void setDeviceName(const QString& name) override;
  QString deviceName() const override;
  void open() override;
  bool isOpen() const override;
  void write(const QByteArray& bytes) override;
  void close() override;
  QByteArray replyHex() const override { return replyHex_; }
  void clearReply() override { replyHex_.clear(); }
  void pumpDelay(int ms) override;
  bool awaitAnswer(int expectedBytes, int quietMs, int deadlineMs) override;

 private slots:
  // Appends the chunk's bytes as upper-case hex, in arrival order.
  void Comm1ReceiveData(const QByteArray& chunk);

 private:
  std::unique_ptr<Comm> Comm1;
  QByteArray replyHex_;
};

}  // namespace pw
