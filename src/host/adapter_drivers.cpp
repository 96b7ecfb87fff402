/*
 * Finds programming cables with a problem in a device list and words the cause and the remedy for
 * each. Hardware IDs are matched against a fixed table of USB vendor and product numbers, and both
 * public functions go through that one lookup, so they agree on what counts as a cable. Nothing
 * here asks the system: the result depends only on the list passed in.
 */
#include "host/adapter_drivers.h"

#include <QRegularExpression>

namespace pw::host {
namespace {

struct Chip {
  quint16 vendor, product;
  const char* name;
  const char* driver;  // where its driver comes from
};

// The cables the Linux package's udev rule knows, with their makers' drivers.
const Chip kChips[] = {
    {0x1a86, 0x7523, "CH340/CH341", "沁恒（WCH）的 CH341SER 驱动"},
    {0x1a86, 0x5523, "CH340/CH341", "沁恒（WCH）的 CH341SER 驱动"},
    {0x067b, 0x2303, "PL2303", "Prolific 的 PL2303 驱动"},
    {0x10c4, 0xea60, "CP210x", "Silicon Labs 的 CP210x VCP 驱动"},
    {0x0403, 0x6001, "FT232R/FT230X", "FTDI 的 VCP 驱动"},
    {0x0403, 0x6015, "FT232R/FT230X", "FTDI 的 VCP 驱动"},
};

// The pointer leads into the static table, so it stays valid; nullptr means no ID matched.
const Chip* ChipOf(const QStringList& hardwareIds) {
  // "USB\VID_1A86&PID_7523&REV_0254"; FTDI's own bus writes "FTDIBUS\VID_0403+PID_6001+...".
  static const QRegularExpression ids(QStringLiteral("VID_([0-9A-F]{4})[&+]PID_([0-9A-F]{4})"),
                                      QRegularExpression::CaseInsensitiveOption);
  for (const QString& id : hardwareIds) {
    const QRegularExpressionMatch m = ids.match(id);
    // An ID without the pair is skipped, as is one whose pair is not in the table.
    // "USB\VID_1A86&PID_7523&REV_0254" gives 0x1a86 and 0x7523, the first row.
    if (!m.hasMatch()) continue;
    const quint16 vendor = m.captured(1).toUShort(nullptr, 16);
    const quint16 product = m.captured(2).toUShort(nullptr, 16);
    for (const Chip& chip : kChips)
      if (chip.vendor == vendor && chip.product == product) return &chip;
  }
  return nullptr;
}

// Device Manager's problem codes that a dealer meets with a cable.
QString ProblemInWords(unsigned code) {
  switch (code) {
    case 1: return QStringLiteral("设备没有正确配置");
    case 10: return QStringLiteral("设备无法启动");
    case 18: return QStringLiteral("需要重新安装驱动程序");
    case 22: return QStringLiteral("设备已被禁用");
    case 28: return QStringLiteral("没有安装驱动程序");
    case 31: return QStringLiteral("Windows 无法加载它的驱动程序");
    case 37: case 39: return QStringLiteral("驱动程序无法加载（可能已损坏或缺失）");
    case 43: return QStringLiteral("设备报告了问题，Windows 已停止它");
    case 52: return QStringLiteral("驱动程序的数字签名无法验证");
    // The caller adds the number to the text, so a code not listed here can still be told apart.
    default: return QStringLiteral("设备有问题");
  }
}

}  // namespace

std::optional<QString> UsbSerialChip(const QStringList& hardwareIds) {
  if (const Chip* chip = ChipOf(hardwareIds)) return QString::fromUtf8(chip->name);
  return std::nullopt;
}

QList<AdapterProblem> AdaptersWithProblems(const QList<PnpDevice>& devices) {
  QList<AdapterProblem> found;
  for (const PnpDevice& d : devices) {
    if (d.problem == 0) continue;
    const Chip* chip = ChipOf(d.hardwareIds);
    if (!chip) continue;
    AdapterProblem p;
    p.chip = QString::fromUtf8(chip->name);
    // ChipOf matched one of the IDs, so the list has a first entry to fall back on.
    p.device = !d.name.trimmed().isEmpty() ? d.name.trimmed() : d.hardwareIds.value(0);
    p.problem = d.problem;
    p.why = QStringLiteral("%1（问题代码 %2）").arg(ProblemInWords(d.problem)).arg(d.problem);
    const QString driver = QString::fromUtf8(chip->driver);
    // A disabled device only needs enabling. Codes 10 and 43 are answered with replugging before a
    // reinstall, and the other codes with installing the driver.
    if (d.problem == 22)
      p.fix = QStringLiteral("在设备管理器里右键该设备，选择“启用设备”");
    else if (d.problem == 10 || d.problem == 43)
      p.fix = QStringLiteral("拔下写码线再插上；仍然不行时，卸载该设备后安装%1，再插上写码线").arg(driver);
    else
      p.fix = QStringLiteral("安装%1，然后拔下写码线再插上").arg(driver);
    found << p;
  }
  return found;
}

}  // namespace pw::host
