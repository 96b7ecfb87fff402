// pocwriter: the application titled "写码", its six windows, the main one shown.
#include <QApplication>

#include "app/app_identity.h"
#include "app/start.h"
#include "app/start_options.h"
#include "app/translations.h"
#include "host/memory_guard.h"

namespace {

QStringList Arguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  pw::host::KeepMemoryOutOfDumps();
  // Help, version and a mistaken command line are answered on the console,
  // without a display: QApplication would abort where there is none.
  if (pw::app::AnsweredWithoutWindows(Arguments(argc, argv))) {
    QCoreApplication console(argc, argv);
    pw::app::SetApplicationIdentity();
    pw::app::InstallChineseTranslations(console);
    pw::app::ParseStartOptions(QCoreApplication::arguments());
    return 0;
  }

  QApplication app(argc, argv);
  return pw::app::RunPocwriter(app);
}
