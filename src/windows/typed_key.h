#pragma once
// Which key events are typing, and what character they type: the characters a
// line edit would insert, backspace (8) and Enter (13). Shortcuts (Ctrl+V and
// the like), navigation keys, Tab and Delete are not typing.

#include <QChar>
#include <optional>

class QKeyEvent;

namespace pw {

std::optional<QChar> TypedCharacter(const QKeyEvent& event);

}  // namespace pw
