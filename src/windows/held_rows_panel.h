#pragma once
// The rows of the order held for the dealer, in the window "批量编程": each
// row a radio may hold in part (written and not verified, written in part,
// cut off mid-write), with its cable, time and what it may hold. 确认 reads
// the radio on the cable chosen and settles the row; 放弃 gives a row up
// whose radio is gone. The window does both; the panel shows and asks.

#include <QGroupBox>
#include <QList>
#include <QStringList>

#include "record/record.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace pw {

class HeldRowsPanel : public QGroupBox {
  Q_OBJECT
 public:
  explicit HeldRowsPanel(QWidget* parent = nullptr);

  void setRows(const QList<record::RowClaim>& rows);
  const QList<record::RowClaim>& rows() const { return rows_; }
  // The cables 确认 may read a radio on.
  void setPorts(const QStringList& ports);
  // The ports writing now: a row of theirs is neither confirmed nor given up.
  void setBusyPorts(const QStringList& ports);
  // A 确认 runs: nothing else is asked meanwhile.
  void setWorking(bool working);
  // Out of reach altogether (the window is closing).
  void setLocked(bool locked);
  void showResult(const QString& text);
  QString result() const;

  // "可能写入" of a row: what its radio may hold.
  static QString MayHold(const record::RowClaim& row);

 signals:
  void confirmRequested(int row, const QString& port, const QString& label);
  void releaseRequested(int row);

 private:
  void updateButtons();
  const record::RowClaim* chosenRow() const;

  QList<record::RowClaim> rows_;
  QStringList busy_;
  bool working_ = false;
  bool locked_ = false;
  QTableWidget* table_;
  QComboBox* port_;
  QPushButton* confirm_;
  QPushButton* release_;
  QLabel* result_;
};

}  // namespace pw
