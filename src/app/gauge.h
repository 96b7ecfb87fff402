#pragma once
// The progress gauge: a white bar filled with blue from the left, the
// percentage in its middle, black over the white and white over the blue so it
// stays readable all the way. Painted by hand so that it looks the same under
// every style (native progress bars ignore the fill colour).

#include <QProgressBar>

namespace pw::app {

class Gauge : public QProgressBar {
  Q_OBJECT
 public:
  using QProgressBar::QProgressBar;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace pw::app
