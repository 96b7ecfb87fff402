#pragma once
// A Windows test program that crashes or stops making progress ends at once,
// with the stack of the thread concerned on standard error, instead of
// waiting in a debugger or until the test's time runs out.

namespace pw::test {

// From now on an unhandled exception prints its code, address and stack and
// ends the program with exit code 3; and the program ends with exit code 4,
// printing where the main thread is, when Progress() has not been called for
// `stallSeconds`.
void InstallCrashReport(int stallSeconds);

// Called by the test whenever it gets on (a message answered, a radio done).
void Progress();

}  // namespace pw::test
