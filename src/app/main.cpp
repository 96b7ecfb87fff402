// pocwriter: the application titled "写码", its six windows, the main one shown.
#include <QApplication>

#include "app/start.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  return pw::app::RunPocwriter(app);
}
