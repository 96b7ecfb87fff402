// pocwriter-cli: the settings pages from the command line (see cli/cli.h).
#include <QCoreApplication>

#include "cli/cli.h"
#include "cli/terminal/std_io.h"
#include "cli/terminal/stop_signals.h"
#include "cli/terminal/terminal.h"
#include "host/memory_guard.h"
#include "link/serial_link.h"

int main(int argc, char** argv) {
  // Runs before the arguments are copied into Qt strings and before a password is asked for or
  // read.
  pw::host::KeepMemoryOutOfDumps();
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("pocwriter-cli"));
  pw::cli::terminal::PrepareConsole();
  pw::cli::stop_signals::Install();
  pw::cli::StdIo io;
  // The program's own name is dropped from the arguments. Each call of the factory makes a new
  // serial link and ignores the string it is passed.
  return pw::cli::RunCli(QCoreApplication::arguments().mid(1), io,
                         [](const QString&) { return std::make_unique<pw::SerialLink>(); });
}
