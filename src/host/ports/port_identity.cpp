/*
 * Turns a port's identity into text for people, and a name typed by a user into a device path. The
 * lookup tries the "serial:" prefix, then links under /dev/serial/, and hands back anything else
 * unchanged, without checking that it exists. Failures come back as a message in the variant, so a
 * caller must test which alternative it holds.
 */
#include "host/ports/port_identity.h"

#include <QFileInfo>

namespace pw::host {

QString HexId(quint16 id) { return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')); }

QString DescribeIdentity(const PortIdentity& identity) {
  QStringList lines;
  // The optionals are tested, not their values, so an ID of 0 still counts as known.
  if (identity.vendorId && identity.productId)
    lines << QStringLiteral("USB：%1:%2").arg(HexId(*identity.vendorId), HexId(*identity.productId));
  if (!identity.manufacturer.isEmpty()) lines << QStringLiteral("厂商：%1").arg(identity.manufacturer);
  if (!identity.product.isEmpty()) lines << QStringLiteral("产品：%1").arg(identity.product);
  if (!identity.serialNumber.isEmpty()) lines << QStringLiteral("序列号：%1").arg(identity.serialNumber);
  for (const QString& name : identity.byPath) lines << QStringLiteral("按插口：%1").arg(name);
  for (const QString& name : identity.byId) lines << QStringLiteral("按设备：%1").arg(name);
  return lines.join(QLatin1Char('\n'));
}

std::variant<QString, PortNameError> PortForName(const QString& name, const QList<PortIdentity>& known,
                                                 const SystemPaths& paths) {
  static const QString kSerial = QStringLiteral("serial:");
  if (name.startsWith(kSerial)) {
    const QString number = name.mid(kSerial.size());
    QStringList matches;
    // An empty number matches nothing; otherwise a bare "serial:" would pick adapters that report
    // no serial number.
    for (const PortIdentity& port : known)
      if (!number.isEmpty() && port.serialNumber == number) matches << port.path;
    if (matches.isEmpty())
      return PortNameError{QStringLiteral("没有序列号为“%1”的串口（pocwriter-cli ports 列出各串口的序列号）").arg(number)};
    if (matches.size() > 1)
      return PortNameError{QStringLiteral("序列号“%1”对应 %2 个串口（%3）：请用 /dev/serial/by-path/ 下的名称区分")
                               .arg(number)
                               .arg(matches.size())
                               .arg(matches.join(QStringLiteral("、")))};
    return matches.first();
  }
  static const QString kStable = QStringLiteral("/dev/serial/");
  if (name.startsWith(kStable)) {
    const QFileInfo link(paths.devFile(name));
    // The canonical path is empty for a dangling link as well as a missing one, so one test covers
    // both.
    const QString target = link.canonicalFilePath();
    if (target.isEmpty()) return PortNameError{QStringLiteral("串口 %1 不存在（适配器未插上？）").arg(name)};
    return paths.devicePathOf(target);
  }
  return name;
}

}  // namespace pw::host
