#include "programming/link/cut_short_link.h"

#include <algorithm>

#include "link/stop_request.h"

namespace pw::programming {

CutShortLink::CutShortLink(std::unique_ptr<Link> inner, QObject* parent) : ForwardingLink(std::move(inner), parent) {
  connect(this, &Link::received, this, [this] { heard_ = true; });
}

void CutShortLink::arm(std::function<bool()> cut) {
  cut_ = std::move(cut);
  heard_ = false;
}

void CutShortLink::disarm() { cut_ = nullptr; }

void CutShortLink::refuseIfCut() const {
  if (cut_()) throw StopRequested(stop::Signal());
}

void CutShortLink::pumpDelay(int ms) {
  if (!silent()) return inner().pumpDelay(ms);
  refuseIfCut();
  // The link's own clock (virtual in tests) counts the slices, not the wall's.
  int left = std::max(ms, 0);
  do {
    const int slice = std::min(left, kSliceMs);
    inner().pumpDelay(slice);
    left -= slice;
    if (heard_) {
      if (left > 0) inner().pumpDelay(left);
      return;
    }
    if (left > 0) refuseIfCut();
  } while (left > 0);
}

bool CutShortLink::awaitAnswer(int expectedBytes, int quietMs, int deadlineMs) {
  // Quick timing's wait is asked only as it begins: cut into slices, an answer
  // that began near a slice's end would no longer be taken early, and would
  // cost the look the whole of its waits.
  if (silent()) refuseIfCut();
  return inner().awaitAnswer(expectedBytes, quietMs, deadlineMs);
}

}  // namespace pw::programming
