#pragma once
// The record's entries as the history window's table shows them: one row per
// entry, newest first, in Chinese; the port's device and the message the user
// saw as tooltips. Passwords never reach it: the entries are read without them.

#include <QAbstractTableModel>
#include <QList>

#include "record/record.h"

namespace pw {

class HistoryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Time, Station, User, Port, Page, Kind, Outcome, Account, Values, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  void setEntries(const QList<record::Entry>& entries);
  const QList<record::Entry>& entries() const { return entries_; }
  // The distinct ports of the entries, in the order first seen.
  QStringList ports() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  QList<record::Entry> entries_;
};

QString KindText(record::Kind kind);           // 写入, 读取, 备份
QString OutcomeText(record::Outcome outcome);  // 已校验, 已读取, 失败, 已写入未校验, 已拒绝
// "IP地址 192.168.1.1；账号 1001；电话 开", in the page's order.
QString ValuesText(const QString& page, const record::Values& values);
// The device's USB IDs, serial number and place, one per line; empty when unknown.
QString DeviceText(const record::Device& device);

}  // namespace pw
