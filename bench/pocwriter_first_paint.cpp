// pocwriter as it starts, ended once the main window's first frame is painted.
#include "app/start.h"
#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return pw::app::RunPocwriter(app, [](QWidget* main) { new pw::bench::EndAtFirstPaint(main); });
}
