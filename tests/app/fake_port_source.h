#pragma once
#include <QMap>

#include "host/ports/port_source.h"

namespace pw::test {

// Ports a test chooses; `failing` makes a listing fail (the target is left alone).
class FakePortSource : public host::PortSource {
 public:
  void ListSerialPorts(QStringList& target) override {
    ++listings;
    if (!failing) target = names;
  }
  QString describe(const QString& port) override { return identities.value(port); }
  void notify(quint32 eventCode) { emit deviceChange(eventCode); }

  QStringList names;
  QMap<QString, QString> identities;  // what the system would say of each port
  bool failing = false;
  int listings = 0;
};

}  // namespace pw::test
