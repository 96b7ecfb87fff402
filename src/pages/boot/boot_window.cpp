/*
 * Sets up a titled dialog around a stored page context.
 */
#include "pages/boot/boot_window.h"

namespace pw {

TForm6::TForm6(const PageContext& context, QWidget* parent) : QDialog(parent), context_(context) {
  setWindowTitle(QStringLiteral("开机信息设置"));
}

}  // namespace pw
