#include "windows/fit_caption.h"

#include <QFontMetricsF>
#include <QLabel>

namespace pw {

void FitCaption(QLabel* label) {
  label->ensurePolished();  // a style sheet's font applies from here on
  QFont font = label->font();
  const QString text = label->text();
  const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
  const qreal room = label->contentsRect().width();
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
