#pragma once
// A check box that toggles on a click anywhere in its box, as the system's own
// check boxes do; the toolkit's answers only on its mark and caption.

#include <QCheckBox>

namespace pw {

class BoxCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  using QCheckBox::QCheckBox;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace pw
