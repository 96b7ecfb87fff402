#pragma once
// What a key press types into a line edit, for the typing rules to judge.

#include <QString>

class QKeyEvent;

namespace pw {

// Backspace as "\b", Enter as "\r", and whatever text a line edit would insert
// for the key; empty for keys that type nothing (arrows, Delete, Tab, Escape,
// shortcuts such as Ctrl+V). Every key the edit would insert from counts, so
// no character reaches a field without its rule.
QString TypedText(const QKeyEvent& event);

}  // namespace pw
