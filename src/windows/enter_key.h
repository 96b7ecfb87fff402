#pragma once
// Dealers move through a window with Tab and press the button they reach with
// Enter, as on the system the tool comes from; Space presses it too. Only the
// focused button answers: Enter in a field does what the field's own rules
// say, and no button is ever pressed by an Enter typed elsewhere (the buttons
// write to the radio).

class QWidget;

namespace pw {

// For every push button of the window.
void PressButtonsOnEnter(QWidget* window);

}  // namespace pw
