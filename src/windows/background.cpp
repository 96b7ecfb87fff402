/*
 * Gives a window one flat colour, leaving the other colours of its palette as they were.
 */
#include "windows/background.h"

#include <QPalette>
#include <QWidget>

namespace pw {

void PaintBackground(QWidget* window, const QColor& colour) {
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, colour);
  window->setPalette(palette);
  window->setAutoFillBackground(true);
}

}  // namespace pw
