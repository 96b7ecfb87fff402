/*
 * Splits the bar at the filled width and draws the percentage twice, each time clipped to one
 * part, so a digit across the boundary changes colour partway.
 */
#include "app/gauge.h"

#include <QPainter>

namespace pw::app {

void Gauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect inside = rect().adjusted(1, 1, -1, -1);
  const int span = maximum() - minimum();
  const int done = value() - minimum();
  // Multiplied in 64 bits so that large ranges cannot overflow: 198 pixels at 50 of 0 to 100 give
  // 99. An empty range, or a value below the minimum as after reset(), fills nothing.
  const int fillWidth =
      span > 0 && done > 0 ? int(qint64(inside.width()) * qMin(done, span) / span) : 0;
  const QRect fill(inside.left(), inside.top(), fillWidth, inside.height());
  const QRect rest(fill.right() + 1, inside.top(), inside.width() - fillWidth, inside.height());

  painter.fillRect(rest, Qt::white);
  painter.fillRect(fill, Qt::blue);
  const QString percent = text();
  painter.setClipRect(rest);
  painter.setPen(Qt::black);
  painter.drawText(inside, Qt::AlignCenter, percent);
  painter.setClipRect(fill);
  painter.setPen(Qt::white);
  painter.drawText(inside, Qt::AlignCenter, percent);
  painter.setClipping(false);
  painter.setPen(Qt::black);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace pw::app
