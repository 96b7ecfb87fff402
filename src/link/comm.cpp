#include "link/comm.h"

#include "link/link.h"
#include "link/open_failure.h"
#include "link/serial_device.h"

namespace pw {

Comm::Comm(QObject* parent) : QObject(parent), device_(CreateSerialDevice(this)), silence_(this) {
  silence_.setSingleShot(true);
  silence_.setTimerType(Qt::PreciseTimer);
  silence_.setInterval(kChunkSilenceMs);
  connect(&silence_, &QTimer::timeout, this, &Comm::endChunk);
  connect(device_, &SerialDevice::readyRead, this, &Comm::readAvailable);
  connect(device_, &SerialDevice::gone, this, &Comm::deviceGone);
}

Comm::~Comm() { close(); }

bool Comm::isOpen() const { return device_->isOpen(); }

void Comm::open() {
  if (device_->isOpen())
    throw LinkError(OpenFailure::AlreadyOpen, DescribeOpenFailure(OpenFailure::AlreadyOpen, commName_));
  // Both decided without opening the device: the device's one open is the
  // real one below (every open raises and drops DTR and RTS, a reset or PTT
  // line on some cables).
  if (PortNameTooLong(commName_))
    throw LinkError(OpenFailure::NameTooLong, DescribeOpenFailure(OpenFailure::NameTooLong, commName_));
  if (IsSessionTerminal(commName_))
    throw LinkError(OpenFailure::SessionTerminal, DescribeOpenFailure(OpenFailure::SessionTerminal, commName_));
  device_->open(commName_);
  chunks_.discard();
  lastByte_.invalidate();
}

bool Comm::write(const QByteArray& bytes) {
  if (!device_->isOpen() || bytes.isEmpty()) return false;
  return device_->write(bytes);
}

void Comm::close() {
  silence_.stop();
  chunks_.discard();
  device_->close();
}

void Comm::readAvailable() {
  // Taken out before the signals: a receiver may close the port or wait.
  const QByteArray bytes = device_->readAll();
  if (!bytes.isEmpty()) lastByte_.start();
  const QList<QByteArray> full = chunks_.add(bytes);
  if (!bytes.isEmpty()) emit bytesArrived(int(bytes.size()));
  if (chunks_.holding())
    silence_.start();
  else
    silence_.stop();
  for (const QByteArray& chunk : full) {
    if (!device_->isOpen()) break;  // a receiver closed the port: the rest is discarded
    emit receiveData(chunk);
  }
}

void Comm::endChunkNow() {
  silence_.stop();
  endChunk();
}

void Comm::endChunk() {
  const QByteArray done = chunks_.silence();
  if (!done.isEmpty()) emit receiveData(done);
}

void Comm::deviceGone() {
  if (!device_->isOpen()) return;
  // What arrived before the hang-up is still the radio's answer.
  QList<QByteArray> parts = chunks_.add(device_->readAll());
  parts += chunks_.drain();
  silence_.stop();
  device_->close();
  for (const QByteArray& part : parts) emit receiveData(part);
  emit hungUp();
}

}  // namespace pw
