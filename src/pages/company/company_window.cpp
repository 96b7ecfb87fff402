/*
 * Sets up the dialog: keeps the caption callback and the program folder, then sets the title.
 */
#include "pages/company/company_window.h"

namespace pw {

TForm3::TForm3(std::function<void(const QString&)> setMainCaption, const QString& programDir,
               QWidget* parent)
    : QDialog(parent), setMainCaption_(std::move(setMainCaption)), programDir_(programDir) {
  setWindowTitle(QStringLiteral("备注"));
}

}  // namespace pw
