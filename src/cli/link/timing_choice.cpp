/*
 * Tries the option first and looks at the setting only when the option is empty, so a bad setting
 * does not stop a command that gives a valid --timing.
 */
#include "cli/link/timing_choice.h"

#include "cli/programming_names.h"
#include "host/settings.h"
#include "programming/value_excerpt.h"

namespace pw::cli {

std::variant<Timing, TimingRefusal> ChooseTiming(const CommandLine& cl, Io& io) {
  if (!cl.timing.isEmpty()) {
    if (const auto timing = ParseTiming(cl.timing)) return *timing;
    return TimingRefusal{kExitUsage, QStringLiteral("--timing 应是 fixed 或 quick，而不是%1").arg(Quoted(cl.timing))};
  }
  const QString setting = io.recordSetting(QLatin1String(host::kLinkTimingKey));
  // Unset is settled before parsing, so the refusal below always has a value to quote.
  if (setting.isEmpty()) return Timing::Fixed;
  if (const auto timing = ParseTiming(setting)) return *timing;
  return TimingRefusal{kExitRefused, QStringLiteral("设置 %1 的值%2不对：应是 fixed 或 quick")
                                         .arg(QLatin1String(host::kLinkTimingKey), Quoted(setting))};
}

}  // namespace pw::cli
