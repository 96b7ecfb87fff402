#pragma once
// Where a window opens. Positions are given for a screen at scale 1; at a
// higher scale, or on a small screen, a window placed there would be cut off.
// Each time a window is shown its frame is kept inside the screen's available
// area: moved the least that puts it there, never cut; one larger than the
// area shrinks as a whole, keeping its proportions. A window shown again opens
// where it was when hidden, with the keyboard focus where it was when first
// shown, so that what is typed at once goes to the first field again.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace pw {

// The top-left corner for `frame` moved the least that puts it inside
// `available`; a frame wider or taller than the area starts at its edge.
QPoint MoveInside(const QRect& frame, const QRect& available);

// The factor (at most 1) by which a client area must shrink so that it fits
// into `available` with the frame's margins around it.
double FitScale(const QSize& client, const QMargins& frame, const QSize& available);

// Applies the rules above to a top-level window for the rest of its life.
void KeepOnScreen(QWidget* window);

}  // namespace pw
