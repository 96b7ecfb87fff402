#pragma once
// The signals that ask pocwriter-cli to stop. Ctrl+C, SIGTERM and SIGHUP (on
// Windows: Ctrl+C, Ctrl+Break and the console closing) only request a stop
// (link/stop_request.h): the exchange in progress ends after its current
// step, says what it left in the radio and goes into the record and the
// report. The second such signal ends the program at once. One file per
// platform.

namespace pw::cli::stop_signals {

// For the whole program, from its main thread. Also: a reader of standard
// output that went away (`| head`) becomes a write error the command reports,
// not a signal that ends it.
void Install();

// For a command that talks to no radio (history, doctor, ports): it has no
// step to finish, so the signals end it at once, as they end any program.
// Standard output stays as Install left it.
void Leave();

// Called on a thread of the program's own (a batch port's): the signals go to
// the main thread, whose wait for the operator's answer they must end.
void KeepFromThisThread();

}  // namespace pw::cli::stop_signals
