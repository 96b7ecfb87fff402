#include "sim/pty_radio.h"

#ifndef Q_OS_UNIX
// Pseudo-terminals are a Unix facility: elsewhere the simulated radio is only
// available in-process, and --demo says so.
namespace pw::sim {

struct PtyRadio::Impl {
  Radio radio;
};

PtyRadio::PtyRadio(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}
PtyRadio::~PtyRadio() = default;

bool PtyRadio::start(QString* error) {
  if (error) *error = QStringLiteral("此系统不支持模拟对讲机(需要伪终端)");
  return false;
}

QString PtyRadio::devicePath() const { return QString(); }
Radio& PtyRadio::radio() { return d->radio; }

}  // namespace pw::sim
#endif
