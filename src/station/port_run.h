#pragma once
// One port's day, on its own thread: look for a radio about once a second;
// give the radio found the next row of the order (unless it already holds
// one); write it; then leave it alone until it has stopped answering, so that
// a radio left on its cable is never programmed twice. Failures stay here:
// the other ports never wait for this one.

#include <atomic>
#include <QStringList>
#include <functional>
#include <optional>

#include "station/order.h"
#include "station/port_hands.h"
#include "station/port_news.h"

namespace pw::station {

class LabelDesk;

struct PortRunOptions {
  int lookIntervalMs = 1000;
  // Each radio found waits for its label from here; null: no labels asked for.
  LabelDesk* labels = nullptr;
  // How often a radio waiting for its label looks whether it came.
  int labelPollMs = 100;
};

class PortRun {
 public:
  PortRun(int port, Order& order, PortHands& hands, std::function<void(const PortNews&)> news,
          const std::atomic<bool>& stopping, PortRunOptions options = {});

  // Returns once a stop was asked for (the station's, or the program's
  // signal) or the order is settled; an exchange in progress ends first.
  void run();

 private:
  bool stopping() const;
  void tell(PortNews::What what, int row = 0, const QString& account = QString(), const QString& text = QString(),
            int place = 0);
  // Waits for the label of the radio just found (when labels are asked for);
  // false when the port stops first or no label will come (told why).
  bool awaitLabel();
  // The label's refusal of `account` for the radio (the record's, or this
  // run's); nullopt: it may have it, and the label is now bound to it.
  std::optional<QString> labelRefusal(const QString& account);
  // A radio newly found: its row, or why it gets none. The accounts it may
  // hold from now on, while it is left alone until it has gone; none: it is
  // looked at again (no row was free for it yet).
  std::optional<QStringList> serve(const Look& look);
  // The radio served has gone from the cable (or another is on it): what
  // was its, its label included, goes with it.
  void radioGone();
  // A radio that failed before its label came still gets the label scanned
  // for it while it is on the cable (never the next radio): asked at each look.
  void labelOfFailed();

  int port_;
  Order& order_;
  PortHands& hands_;
  std::function<void(const PortNews&)> news_;
  const std::atomic<bool>& stopping_;
  PortRunOptions options_;
  std::optional<PortNews> told_;  // the last news told
  QString label_;                 // of the radio on the cable
  bool lookedOnce_ = false;       // the cable was looked at since the port began
  bool waitingForRecord_ = false; // the radio on the cable waits for the record to give it a row
  bool present_ = false;      // a radio was served since the cable was last seen empty
  bool echoOnCable_ = false;  // that radio answered the echo-off at a look
  // That radio failed and shows what it showed before: a fresh radio put on
  // in its place shows the same, so the cable is looked at without a pause.
  bool ambiguous_ = false;
  QString failedWithoutRow_;  // why that radio, which got no row, failed; empty: it did not
  PortNews::What failedAs_ = PortNews::What::Failed;
};

}  // namespace pw::station
