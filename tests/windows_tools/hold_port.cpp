// Another Windows program that holds a COM port, as a terminal program or a
// second programming tool would: opened for exclusive use until its standard
// input ends.  hold_port COM5  prints "held" once the port is open.
#include <cstdio>
#include <cwchar>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fputs("usage: hold_port COMn\n", stderr);
    return 2;
  }
  wchar_t path[64];
  swprintf(path, 64, L"\\\\.\\%ls", argv[1]);
  HANDLE port = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    fprintf(stderr, "hold_port: cannot open %ls (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  puts("held");
  fflush(stdout);
  while (getchar() != EOF) {
  }
  CloseHandle(port);
  return 0;
}
