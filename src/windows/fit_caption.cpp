#include "windows/fit_caption.h"

#include <QFontMetricsF>
#include <QLabel>

namespace pw {
namespace {

// The width of the label that shows: a control drawn over its right part (the
// APN window's edits start inside their labels) hides what lies beneath.
qreal VisibleWidth(const QLabel* label) {
  const QRect own = label->geometry();
  qreal width = label->contentsRect().right() + 1;
  const QWidget* parent = label->parentWidget();
  if (!parent) return width - label->contentsRect().left();
  for (const QObject* child : parent->children()) {
    const auto* sibling = qobject_cast<const QWidget*>(child);
    if (!sibling || sibling == label || sibling->isWindow() || sibling->isHidden()) continue;
    const QRect other = sibling->geometry();
    if (other.left() > own.left() && other.intersects(own))
      width = std::min<qreal>(width, other.left() - own.left());
  }
  return width - label->contentsRect().left();
}

}  // namespace

void FitCaption(QLabel* label) {
  label->ensurePolished();  // a style sheet's font applies from here on
  QFont font = label->font();
  const QString text = label->text();
  const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
  const qreal room = VisibleWidth(label);
  if (text.size() < 2 || natural <= room) return;
  font.setLetterSpacing(QFont::AbsoluteSpacing, (room - natural) / text.size());
  // A font from the label's own style sheet would win over setFont.
  if (!label->styleSheet().isEmpty()) label->setStyleSheet(QString());
  label->setFont(font);
}

void FitCaptions(QWidget* window) {
  for (QLabel* label : window->findChildren<QLabel*>()) FitCaption(label);
}

}  // namespace pw
