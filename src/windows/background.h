#pragma once
// The windows' flat background colours.

#include <QColor>

class QWidget;

namespace pw {

// The bright green of the main window and the settings windows.
inline const QColor kPageColour(91, 246, 60);

void PaintBackground(QWidget* window, const QColor& colour = kPageColour);

}  // namespace pw
