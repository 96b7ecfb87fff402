/*
 * Builds the dialog: sets its title and keeps a copy of the page context.
 */
#include "pages/dealer/dealer_window.h"

namespace pw {

TForm2::TForm2(const PageContext& context, QWidget* parent) : QDialog(parent), context_(context) {
  setWindowTitle(QStringLiteral("经销商密码修改"));
}

}  // namespace pw
