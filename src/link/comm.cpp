#include "link/comm.h"

#include "link/link.h"
#include "link/open_failure.h"

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace pw {
namespace {

// True when the descriptor reports that the other end is gone. A hung-up
// terminal reads end-of-file, which QSerialPort turns into an endless run of
// ReadErrors rather than one ResourceError.
bool DeviceGone(QSerialPort& port) {
#ifdef Q_OS_UNIX
  pollfd p{int(port.handle()), POLLIN, 0};
  if (p.fd < 0) return true;
  if (::poll(&p, 1, 0) < 0) return false;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
  Q_UNUSED(port);
  return false;  // Windows reports a pulled cable as a ResourceError
#endif
}

}  // namespace

Comm::Comm(QObject* parent) : QObject(parent), port_(this), silence_(this) {
  silence_.setSingleShot(true);
  silence_.setTimerType(Qt::PreciseTimer);
  silence_.setInterval(kChunkSilenceMs);
  connect(&silence_, &QTimer::timeout, this, &Comm::endChunk);
  connect(&port_, &QSerialPort::readyRead, this, &Comm::readAvailable);
  connect(&port_, &QSerialPort::errorOccurred, this, &Comm::handleError);
}

Comm::~Comm() { close(); }

void Comm::open() {
  if (port_.isOpen())
    throw LinkError(OpenFailure::AlreadyOpen, DescribeOpenFailure(OpenFailure::AlreadyOpen, commName_));
  if (IsSessionTerminal(commName_))
    throw LinkError(OpenFailure::SessionTerminal, DescribeOpenFailure(OpenFailure::SessionTerminal, commName_));
  port_.setPortName(commName_);
  port_.setBaudRate(kBaudRate);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  port_.clearError();
  if (!port_.open(QIODevice::ReadWrite)) throwOpenFailure();

  // A device without modem lines (a pseudo-terminal, some adapters) refuses
  // DTR and RTS; the radio does not need them to talk.
  port_.setDataTerminalReady(true);
  port_.setRequestToSend(true);
  port_.clear(QSerialPort::AllDirections);
  port_.clearError();
  chunks_.discard();
}

void Comm::throwOpenFailure() {
  const QSerialPort::SerialPortError error = port_.error();
  const QString detail = port_.errorString();
  port_.clearError();
  const OpenFailure cause = ClassifyOpenFailure(commName_, error);
  throw LinkError(cause, DescribeOpenFailure(cause, commName_, error, detail));
}

bool Comm::write(const QByteArray& bytes) {
  if (!port_.isOpen() || bytes.isEmpty()) return false;
  return port_.write(bytes) == bytes.size();
}

void Comm::close() {
  silence_.stop();
  chunks_.discard();
  if (port_.isOpen()) port_.close();
}

void Comm::readAvailable() {
  // Taken out before the signals: a receiver may close the port or wait.
  const QList<QByteArray> full = chunks_.add(port_.readAll());
  if (chunks_.holding())
    silence_.start();
  else
    silence_.stop();
  for (const QByteArray& chunk : full) {
    if (!port_.isOpen()) break;  // a receiver closed the port: the rest is discarded
    emit receiveData(chunk);
  }
}

void Comm::endChunk() {
  const QByteArray done = chunks_.silence();
  if (!done.isEmpty()) emit receiveData(done);
}

void Comm::handleError(QSerialPort::SerialPortError error) {
  if (!port_.isOpen()) return;
  const bool gone = error == QSerialPort::ResourceError ||
                    ((error == QSerialPort::ReadError || error == QSerialPort::WriteError) &&
                     DeviceGone(port_));
  if (!gone) return;
  // What arrived before the hang-up is still the radio's answer.
  QList<QByteArray> parts = chunks_.add(port_.readAll());
  parts += chunks_.drain();
  silence_.stop();
  port_.close();
  for (const QByteArray& part : parts) emit receiveData(part);
  emit hungUp();
}

}  // namespace pw
