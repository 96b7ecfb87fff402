// pocwriter-cli ports: the serial ports, as the main window lists them, each
// with what the system knows of it, so that identical cables on a hub can be
// told apart.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/commands/commands.h"
#include "cli/commands/options.h"
#include "cli/commands/subcommand.h"
#include "cli/programming_names.h"
#include "host/ports/port_identity.h"
#include "host/ports/port_order.h"
#include "programming/exit_codes.h"

namespace pw::cli {
namespace {

// Turns a text the system did not give into JSON null, so that a reader can tell it from a real
// value while the key is still present.
QJsonValue OrNull(const QString& text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); }

QJsonObject ToJson(const host::PortIdentity& id) {
  QJsonObject o;
  o.insert(QStringLiteral("path"), id.path);
  o.insert(QStringLiteral("byPath"), QJsonArray::fromStringList(id.byPath));
  o.insert(QStringLiteral("byId"), QJsonArray::fromStringList(id.byId));
  // Tests whether an id is there, not what it is, so an id of 0 would still be written as hex and
  // not as null.
  o.insert(QStringLiteral("vendorId"), id.vendorId ? QJsonValue(host::HexId(*id.vendorId)) : QJsonValue());
  o.insert(QStringLiteral("productId"), id.productId ? QJsonValue(host::HexId(*id.productId)) : QJsonValue());
  o.insert(QStringLiteral("manufacturer"), OrNull(id.manufacturer));
  o.insert(QStringLiteral("product"), OrNull(id.product));
  o.insert(QStringLiteral("serialNumber"), OrNull(id.serialNumber));
  return o;
}

}  // namespace

// The order is the one ArrangePorts returns for the system's ports and the extra ones. The system
// paths are fetched once and used for every port, so all are identified against the same places.
QList<host::PortIdentity> KnownPorts(const QStringList& extraPorts, Io& io) {
  QList<host::PortIdentity> known;
  const host::SystemPaths paths = io.systemPaths();
  for (const QString& port : host::ArrangePorts({}, io.systemPorts(), extraPorts))
    known.append(host::IdentifyPort(port, paths));
  return known;
}

int Ports(const CommandLine& cl, Io& io) {
  const QList<host::PortIdentity> known = KnownPorts(cl.extraPorts, io);
  // With no ports this prints an empty array, so a script gets valid JSON and a success code
  // either way.
  if (cl.json) {
    QJsonArray array;
    for (const host::PortIdentity& id : known) array.append(ToJson(id));
    io.out(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
    return kExitOk;
  }
  // The path first on its line, as scripts have read it; what is known of it
  // indented beneath.
  for (const host::PortIdentity& id : known) {
    io.out(id.path + QLatin1Char('\n'));
    const QString described = host::DescribeIdentity(id);
    // A description can span lines, so each inner line break is followed by the indent too: "a\nb"
    // becomes two lines of four blanks and text. Lines starting in the first column thus stay
    // paths. The copy is needed because replace() changes the string it is called on.
    if (!described.isEmpty()) io.out(QStringLiteral("    ") + QString(described).replace(QLatin1Char('\n'), QStringLiteral("\n    ")) + QLatin1Char('\n'));
  }
  return kExitOk;
}

namespace {

void DeclarePorts(host::HelpingParser& p) {
  p.setApplicationDescription(QStringLiteral("列出串口，与主窗口的列表相同。"));
  p.addOption({QStringLiteral("extra-port"), QStringLiteral("把这个路径也列出（可重复），例如伪终端"),
               QStringLiteral("路径")});
  p.addOption({QStringLiteral("json"), QStringLiteral("以JSON输出，每个串口的路径、固定名称和USB信息各为一个字段")});
}

// TakeExtraPorts also refuses positional arguments, so no separate NoArguments call is needed.
Mistake FillPorts(const host::HelpingParser& p, CommandLine& cl) {
  cl.json = p.isSet(QStringLiteral("json"));
  return TakeExtraPorts(p, cl);
}

}  // namespace

// The 0 means no shared option group: listing ports needs neither a record nor a radio.
const Subcommand kPortsCommand{QStringLiteral("ports"), {QStringLiteral("ports [--json] [--extra-port 路径]...")},
                               &DeclarePorts, 0, &FillPorts,
                               [](const CommandLine& cl, Io& io, const LinkFactory&) { return Ports(cl, io); }};

}  // namespace pw::cli
