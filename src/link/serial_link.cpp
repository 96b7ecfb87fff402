#include "link/serial_link.h"

#include "link/comm.h"
#include "link/pump_delay.h"

namespace pw {

SerialLink::SerialLink(QObject* parent) : Link(parent), Comm1(std::make_unique<Comm>(this)) {
  connect(Comm1.get(), &Comm::receiveData, this, &SerialLink::Comm1ReceiveData);
  connect(Comm1.get(), &Comm::hungUp, this, &Link::hungUp);
}

SerialLink::~SerialLink() = default;

void SerialLink::setDeviceName(const QString& name) { Comm1->setCommName(name); }

QString SerialLink::deviceName() const { return Comm1->commName(); }

void SerialLink::open() { Comm1->open(); }

bool SerialLink::isOpen() const { return Comm1->isOpen(); }

void SerialLink::write(const QByteArray& bytes) {
  if (Comm1->write(bytes)) emit sent(bytes);
}

void SerialLink::close() { Comm1->close(); }

void SerialLink::pumpDelay(int ms) { PumpDelay(ms); }

void SerialLink::Comm1ReceiveData(const QByteArray& chunk) {
  replyHex_ += chunk.toHex().toUpper();
  emit received(chunk);
}

}  // namespace pw
