// A library with thread-local storage, as every library of this toolchain has
// (its runtime's TLS directory) and the Qt plugins are: loading one makes the
// system's loader give each running thread a slot for it.
#include <windows.h>

namespace {
thread_local int calls = 0;
}

extern "C" __declspec(dllexport) int tls_probe_calls() { return ++calls; }
