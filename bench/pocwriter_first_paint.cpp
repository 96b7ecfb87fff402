// pocwriter as it starts, ended at the main window's first paint.
#include "app/start.h"
#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int code = pw::app::RunPocwriter(app, [](QWidget* main) { new pw::bench::QuitAtFirstPaint(main); });
  pw::bench::PrintPeakMemory();
  return code;
}
