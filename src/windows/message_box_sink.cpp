#include "windows/message_box_sink.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>


namespace pw {

int MessageBoxMinimumWidth(const QWidget& box) {
  // The window manager sets the title beside an icon and up to three buttons,
  // in a font of its own that may be larger than ours; the toolkit allows for
  // the title's text alone, and a short message left "写码" cut off.
  const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
  const int button = std::max(24, box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box));
  return title.horizontalAdvance(kMessageTitle) * 3 / 2 + 5 * button;
}

void ShowMessageBox(const QString& text, QWidget* parent) {
  if (!parent) parent = QApplication::activeModalWidget();
  if (!parent) parent = QApplication::activeWindow();
  QMessageBox box(QMessageBox::NoIcon, kMessageTitle, text, QMessageBox::Ok, parent);
  // The translation says the same; this holds even when it could not be loaded.
  box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
  // The box takes the width of its layout: a strut across it keeps the title whole.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(MessageBoxMinimumWidth(box), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  box.exec();  // application modal: nothing else can be pressed meanwhile
}

}  // namespace pw
