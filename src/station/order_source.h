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
  // The customer's list of the order as the record has it now, without passwords.
  virtual record::Result<QList<ListLine>> customerList() = 0;
};

// Null with `error` set when the plan cannot be run (a file missing, a value
// no radio can take): nothing is sent then.
using OrderSource = std::function<std::unique_ptr<PreparedOrder>(const OrderRequest& request, QString* error)>;

}  // namespace pw::station
