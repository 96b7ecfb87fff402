#include "windows/dressed_dialog.h"

#include "windows/fit_caption.h"

namespace pw {

// Before QDialog::setVisible: the placement scales the fonts it finds at the
// first show, so they must be the window's own by then.
void DressedDialog::setVisible(bool visible) {
  if (visible && !dressed_) {
    dressed_ = true;
    SetFonts();
    FitCaptions(this);
  }
  QDialog::setVisible(visible);
}

}  // namespace pw
