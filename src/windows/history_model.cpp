#include "windows/history_model.h"

#include <QBrush>
#include <QColor>

#include "pages/main/main_description.h"
#include "record/entry_from_page.h"

namespace pw {

QString KindText(record::Kind kind) {
  switch (kind) {
    case record::Kind::Write: return QStringLiteral("写入");
    case record::Kind::Read: return QStringLiteral("读取");
    case record::Kind::Backup: return QStringLiteral("备份");
    case record::Kind::Release: return QStringLiteral("撤销");
  }
  return QString();
}

QString OutcomeText(record::Outcome outcome) {
  switch (outcome) {
    case record::Outcome::Verified: return QStringLiteral("已校验");
    case record::Outcome::Read: return QStringLiteral("已读取");
    case record::Outcome::Failed: return QStringLiteral("失败");
    case record::Outcome::Unverified: return QStringLiteral("已写入未校验");
    case record::Outcome::Refused: return QStringLiteral("已拒绝");
    case record::Outcome::Interrupted: return QStringLiteral("已中断");
    case record::Outcome::Released: return QStringLiteral("已撤销");
  }
  return QString();
}

QString ValuesText(const QString& page, const record::Values& values) {
  QStringList parts;
  for (const QString& key : record::PageKeys(page)) {
    // A password is never shown, even from a record another program wrote.
    if (!values.contains(key) || record::IsSecretKey(page, key)) continue;
    QString value = values.value(key);
    if (page == page_name::kMain && key == mainpage::fields::Switch().key)
      value = value == QLatin1String("on") ? QStringLiteral("开") : QStringLiteral("关");
    parts << QStringLiteral("%1 %2").arg(record::FieldLabel(page, key), value);
  }
  return parts.join(QStringLiteral("；"));
}

QString DeviceText(const record::Device& d) {
  QStringList lines;
  // One known ID is enough for the line; the other side of the colon then stays blank, as in
  // "1234:".
  if (!d.vendorId.isEmpty() || !d.productId.isEmpty())
    lines << QStringLiteral("USB：%1:%2").arg(d.vendorId, d.productId);
  if (!d.serialNumber.isEmpty()) lines << QStringLiteral("序列号：%1").arg(d.serialNumber);
  if (!d.location.isEmpty()) lines << QStringLiteral("位置：%1").arg(d.location);
  return lines.join(QLatin1Char('\n'));
}

void HistoryModel::setEntries(const QList<record::Entry>& entries) {
  // The reset brackets the change so that attached views drop their old indexes and ask for
  // everything again.
  beginResetModel();
  entries_ = entries;
  endResetModel();
}

QStringList HistoryModel::ports() const {
  QStringList out;
  for (const record::Entry& e : entries_)
    if (!e.port.isEmpty() && !out.contains(e.port)) out << e.port;
  return out;
}

// A valid parent is a cell, and cells of a flat table have no children.
int HistoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : entries_.size(); }
int HistoryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  // Guards at(), which must not be given a row past the end.
  if (!index.isValid() || index.row() >= entries_.size()) return {};
  const record::Entry& e = entries_.at(index.row());
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case Time: return e.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      case Station: return e.station;
      case User: return e.osUser;
      case Port: return e.port;
      case Page: return record::PageTitle(e.page);
      case Kind: return KindText(e.kind);
      case Outcome: return OutcomeText(e.outcome);
      case Account: return e.account;
      case Values: return ValuesText(e.page, e.values);
    }
  } else if (role == Qt::ToolTipRole) {
    switch (index.column()) {
      case Port: {
        const QString device = DeviceText(e.device);
        // An empty QVariant means no tooltip at all.
        return device.isEmpty() ? QVariant() : QVariant(device);
      }
      case Outcome: return e.message.isEmpty() ? QVariant() : QVariant(e.message);
      // The same text as the cell, so it can be read in full when the column is too narrow.
      case Values: return ValuesText(e.page, e.values);
    }
  } else if (role == Qt::ForegroundRole && index.column() == Outcome) {
    // Red for failed and refused, orange for written but unverified; the other outcomes keep the
    // view's own colour.
    if (e.outcome == record::Outcome::Failed || e.outcome == record::Outcome::Refused)
      return QBrush(QColor(0xB0, 0x00, 0x20));
    if (e.outcome == record::Outcome::Unverified) return QBrush(QColor(0xC0, 0x60, 0x00));
  }
  return {};
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  // The titles are in the order of the Column enum; a column added or moved there must be changed
  // here too.
  static const char* const titles[ColumnCount] = {"时间", "工位", "用户", "串口", "页面",
                                                  "操作", "结果", "账号", "设置值"};
  return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

}  // namespace pw
