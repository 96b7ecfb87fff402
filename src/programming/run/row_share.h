#pragma once
// The rows of an order as one port shares them out with every other port and
// station on the order, through the record: the next radio gets the first
// row nobody holds, taken atomically in the record; a radio holding a row
// (by its account, or its label) gets that row back and no other; a row
// held, partly written or mid-write stays with its radio. What the record
// could not take while it was out of reach is given again, in order, once it
// is back. Made and used on the port's thread, on that thread's connection.

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "record/record.h"
#include "record/row_decision.h"
#include "station/order.h"
#include "station/port_hands.h"

namespace pw::programming {

class RowShare {
 public:
  // `order` as the record names it; `us` this station's process; `port` and
  // `device` those of this port (the account of a row verified meanwhile is
  // named this radio's with them).
  RowShare(QString order, record::RowTaker us, QString port, record::Device device);

  // The row for the radio a look found. Any failure of the record is
  // Offer::What::RecordDown, with `error` set; nothing is given then.
  station::Offer offer(record::Store& store, station::Order& order, const station::Look& look,
                       const QString& label, record::StoreError* error);
  // How the row offered ended; false (with `error`) when the record did not
  // take it: it is kept, and given again by flush().
  // `store` null: out of reach, kept.
  bool ended(record::Store* store, station::Order& order, const station::OrderRow& row,
             const station::Written& written, record::StoreError* error);
  // The row offered is not written after all.
  bool putBack(record::Store* store, station::Order& order, const station::OrderRow& row,
               record::StoreError* error);
  // The order as the record has it now.
  bool follow(record::Store& store, station::Order& order, record::StoreError* error);
  // What the record has not taken yet; false while it still does not.
  bool flush(record::Store& store, record::StoreError* error);
  bool anythingToFlush() const { return !later_.isEmpty(); }

 private:
  struct Mine {
    record::RowClaim claim;                    // as this port holds it now
    std::optional<record::RowClaim> before;    // a row found again: its claim as it was
  };
  struct Later {
    record::RowClaim claim;  // what the row becomes; its token is the holder's
    bool release = false;    // the row is freed instead
    bool confirmAccount = false;  // the row's account is this radio's, verified
  };

  record::RowClaim newClaim(const station::OrderRow& row, const QString& label) const;
  // Applies one change; false (with `error`) when the record failed.
  bool apply(record::Store& store, const Later& change, record::StoreError* error);
  // Applies it now, or keeps it for flush().
  bool settle(record::Store* store, Later change, record::StoreError* error);

  QString order_;
  record::RowTaker us_;
  QString port_;
  record::Device device_;
  QMap<int, Mine> mine_;  // by row number: the rows this port has offered and not seen end
  QList<Later> later_;
};

// The order's state of a row as the record holds it, for this station.
station::RowState RowStateOf(const record::RowClaim& claim, const record::RowTaker& us);

}  // namespace pw::programming
