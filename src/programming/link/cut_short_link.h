#pragma once
// A link whose waits on a silent line can be given up. A look on an empty
// cable takes the whole of its echo-off and login waits, and a port whose
// order is settled or stopped need not sit them out. While armed (a station's
// look for a radio) and nothing has been heard since arming, a fixed wait asks
// `cut` every few milliseconds and quick timing's wait asks it as it begins;
// once it says yes the exchange ends as a stop ends it (StopRequested), before
// its next frame. Once the line has answered, every wait runs as it would
// have, so nothing a radio said is ever cut off.

#include <functional>

#include "link/forwarding_link.h"

namespace pw::programming {

class CutShortLink : public ForwardingLink {
  Q_OBJECT
 public:
  explicit CutShortLink(std::unique_ptr<Link> inner, QObject* parent = nullptr);

  void arm(std::function<bool()> cut);
  void disarm();

  void pumpDelay(int ms) override;
  bool awaitAnswer(int expectedBytes, int quietMs, int deadlineMs) override;

  // How often a silent wait asks whether it is still wanted.
  static constexpr int kSliceMs = 50;

 private:
  bool silent() const { return cut_ && !heard_; }
  void refuseIfCut() const;

  std::function<bool()> cut_;
  bool heard_ = false;
};

}  // namespace pw::programming
