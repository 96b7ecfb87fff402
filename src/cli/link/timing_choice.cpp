/*
 * Settles the timing from text, then applies it to links as they are made. WithTiming wraps a
 * factory so that a link has its timing set before the caller receives it.
 */
#include "cli/link/timing_choice.h"

#include "cli/value_excerpt.h"
#include "host/settings.h"

namespace pw::cli {

std::variant<Timing, TimingRefusal> ChooseTiming(const CommandLine& cl, Io& io) {
  if (!cl.timing.isEmpty()) {
    // A --timing that does not parse is refused here and never falls back to the setting.
    if (const auto timing = ParseTiming(cl.timing)) return *timing;
    return TimingRefusal{kExitUsage, QStringLiteral("--timing 应是 fixed 或 quick，而不是%1").arg(Quoted(cl.timing))};
  }
  const QString setting = io.recordSetting(QLatin1String(host::kLinkTimingKey));
  // An unset setting is no mistake; only text that does not parse is refused.
  if (setting.isEmpty()) return Timing::Fixed;
  if (const auto timing = ParseTiming(setting)) return *timing;
  return TimingRefusal{kExitRefused, QStringLiteral("设置 %1 的值%2不对：应是 fixed 或 quick")
                                         .arg(QLatin1String(host::kLinkTimingKey), Quoted(setting))};
}

LinkFactory WithTiming(LinkFactory links, Timing timing) {
  return [links = std::move(links), timing](const QString& port) {
    std::unique_ptr<Link> link = links(port);
    link->setTiming(timing);
    return link;
  };
}

}  // namespace pw::cli
