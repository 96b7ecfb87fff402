#pragma once
// How a window gets an order to run on the station without knowing how plans
// are read or radios written: it asks for the order of a plan file, and gets
// the order (its rows, as the record left them) and each port's hands.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "link/timing.h"
#include "station/customer_list.h"
#include "station/order.h"
#include "station/port_hands.h"

namespace pw::station {

struct OrderRequest {
  QString plan;            // the plan file
  QString profile;         // the shared profile; empty: none
  QString dealerPassword;  // for rows that give none of their own
  QStringList ports;       // those the hands will be asked for
  Timing timing = Timing::Fixed;
  QString planEncoding;  // "utf-8" or "gbk" for a CSV plan whose encoding cannot be told; empty: the file's own
  QString planSheet;     // a workbook's worksheet; empty: the first one
};

// What 确认 found of a held row on the radio it read.
struct RowCheck {
  bool settled = false;  // the row is verified now
  QString message;       // for the dealer
};

class PreparedOrder {
 public:
  virtual ~PreparedOrder() = default;
  virtual Order& order() = 0;
  virtual HandsFactory hands() = 0;
  // Why the record is not kept, once the order has run; empty while it is.
  virtual QString recordFailure() const = 0;
  // Whether the order's entries go to a record (the customer's list comes from it).
  virtual bool keepsRecord() const = 0;
  // What the order will write, for the dealer to read before 开始: the
  // settings every row shares, page by page, and the first rows, passwords
  // as stars. Empty: the source does not tell.
  virtual QString summaryText() const { return QString(); }
  // The customer's list of the order as the record has it now, without passwords.
  virtual record::Result<QList<ListLine>> customerList() = 0;
  // The rows held for the dealer (pending, written in part, or left
  // mid-write by a writer that is gone), as the record has them now.
  virtual record::Result<QList<record::RowClaim>> heldRows() { return QList<record::RowClaim>{}; }
  // 放弃: the row's radio is gone; the row is free again and the record keeps
  // who gave it up and when. What was done, else why not (`refused` set).
  virtual QString releaseRow(int row, bool* refused) {
    Q_UNUSED(row);
    *refused = true;
    return QStringLiteral("这个订单没有编程记录");
  }
  // 确认: reads the radio on `port` and settles row `row` with it (`label`:
  // the radio's, as the record has it). On a thread of its own, like a port.
  virtual RowCheck checkRow(int row, const QString& port, const QString& label) {
    Q_UNUSED(port);
    Q_UNUSED(label);
    return {false, QStringLiteral("这个订单没有编程记录，第%1行无从确认").arg(row)};
  }
};

// Null with `error` set when the plan cannot be run (a file missing, a value
// no radio can take): nothing is sent then.
using OrderSource = std::function<std::unique_ptr<PreparedOrder>(const OrderRequest& request, QString* error)>;

}  // namespace pw::station
