#pragma once
// How long the conversation waits after each command. Fixed: every wait takes
// its whole time, as every radio in the field is known to accept. Quick: a wait
// ends once the answer has come and the line has stayed quiet for a short
// guard; its whole time stays the deadline.

#include <QString>
#include <optional>

namespace pw {

enum class Timing { Fixed, Quick };

// Quiet after an answer's last byte before quick timing takes it as whole:
// longer than a USB serial adapter holds bytes back (16 ms by default on the
// common ones) and longer than the radio's own silence that ends a command.
inline constexpr int kQuickGuardMs = 25;
// After the port opens, before the first command, in quick timing: raising
// DTR and RTS settles well within it; fixed timing waits 100 ms.
inline constexpr int kQuickOpenSettleMs = 25;

// "fixed" or "quick", as the command line and the settings spell it.
std::optional<Timing> ParseTiming(const QString& text);
QString TimingName(Timing timing);

}  // namespace pw
