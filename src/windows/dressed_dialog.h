#pragma once
// A window made at start but opened only now and then: its fonts are set, and
// its captions fitted to them, just before it is first shown. Fonts cost their
// loading and every edit a new text layout; a window nobody opens costs none.

#include <QDialog>

namespace pw {

class DressedDialog : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;
  void setVisible(bool visible) override;

 protected:
  // Gives the controls their fonts; called once, before the first show.
  virtual void SetFonts() = 0;

 private:
  bool dressed_ = false;
};

}  // namespace pw
