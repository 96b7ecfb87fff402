#pragma once
// The command line: extra serial devices to list (pseudo-terminals are never
// enumerated), a built-in simulated radio for trying the program out, and an
// order to open in the window "批量编程".

#include <QStringList>

namespace pw::app {

struct StartOptions {
  QStringList extraPorts;  // --extra-port PATH, repeatable
  bool demo = false;       // --demo
  QString batchPlan;       // --batch PLAN: the window "批量编程" opens with this plan
  QString batchProfile;    // --profile FILE: the order's shared profile
};

// Exits the program for --help, --version and unknown options, as command lines do.
StartOptions ParseStartOptions(const QStringList& arguments);

// True when the command line is answered by text alone (--help, --version, or a
// mistake): the program then needs no display, and must not ask for one, so that
// `pocwriter --help` works on a console and for help2man.
bool AnsweredWithoutWindows(const QStringList& arguments);

}  // namespace pw::app
