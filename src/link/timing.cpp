/*
 * Maps the two timing modes to their exact, case-sensitive spellings and back; any other text
 * parses to nullopt.
 */
#include "link/timing.h"

namespace pw {

std::optional<Timing> ParseTiming(const QString& text) {
  if (text == QLatin1String("fixed")) return Timing::Fixed;
  if (text == QLatin1String("quick")) return Timing::Quick;
  return std::nullopt;
}

QString TimingName(Timing timing) {
  return timing == Timing::Quick ? QStringLiteral("quick") : QStringLiteral("fixed");
}

}  // namespace pw
