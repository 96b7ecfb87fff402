#include "windows/message_box_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace pw {

void ShowMessageBox(const QString& text, QWidget* parent) {
  if (!parent) parent = QApplication::activeModalWidget();
  if (!parent) parent = QApplication::activeWindow();
  QMessageBox box(QMessageBox::NoIcon, kMessageTitle, text, QMessageBox::Ok, parent);
  // The translation says the same; this holds even when it could not be loaded.
  box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
  box.exec();  // application modal: nothing else can be pressed meanwhile
}

}  // namespace pw
