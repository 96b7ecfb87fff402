#include "station/port_hands.h"

namespace pw::station {

Offer PortHands::offer(Order& order, const Look& look, const QString& label) {
  Q_UNUSED(label);
  Offer offer;
  if (const auto known = order.recognise(look.account)) {
    const auto& [row, state] = *known;
    offer.row = row;
    switch (state) {
      case RowState::Verified: offer.what = Offer::What::Done; return offer;
      case RowState::Held:
      case RowState::Partial:
        // Its own row, found again: the rest of it is written.
        if (const auto resumed = order.resume(row.number)) {
          offer.what = Offer::What::Write;
          offer.row = *resumed;
          offer.resumed = true;
          return offer;
        }
        break;
      default: break;
    }
    offer.what = Offer::What::HeldElsewhere;
    return offer;
  }
  std::optional<OrderRow> row = order.takeHeld(look.account);
  if (!row) row = order.take();
  if (row) {
    offer.what = Offer::What::Write;
    offer.row = *row;
  }
  return offer;
}

void PortHands::ended(Order& order, const OrderRow& row, const Written& written) {
  order.ended(row.number, written.end, written.donePages);
}

void PortHands::putBack(Order& order, const OrderRow& row) { order.putBack(row.number); }

}  // namespace pw::station
