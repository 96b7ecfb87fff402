/*
 * Builds a dialog that stores its page context and sets its title.
 */
#include "pages/apn/apn_window.h"

namespace pw {

TForm4::TForm4(const PageContext& context, QWidget* parent) : QDialog(parent), context_(context) {
  setWindowTitle(QStringLiteral("APN设置"));
}

}  // namespace pw
