/*
 * Builds the dialog: sets its title and keeps a copy of the page context.
 */
#include "pages/gps/gps_window.h"

namespace pw {

TForm5::TForm5(const PageContext& context, QWidget* parent) : QDialog(parent), context_(context) {
  setWindowTitle(QStringLiteral("GPS设置"));
}

}  // namespace pw
