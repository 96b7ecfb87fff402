/*
 * Works on the Windows console through Win32 handles. PrepareConsole changes console settings that
 * stay in force after it returns, so it belongs before the first output that relies on UTF-8 or
 * escape sequences. The stderr queries only read state, and AskHidden switches echo off for a
 * single line read, then puts back the mode it found.
 */
#include <QtGlobal>
#ifdef Q_OS_WIN

#include <windows.h>

#include <io.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "cli/terminal/terminal.h"

namespace pw::cli::terminal {

void PrepareConsole() {
  SetConsoleOutputCP(CP_UTF8);
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode fails when stderr goes to a file or a pipe, and the mode is then left alone.
  if (GetConsoleMode(err, &mode)) SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

int StderrColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  // Both edges are inclusive: Left 0 and Right 119 give 120 columns.
  return info.srWindow.Right - info.srWindow.Left + 1;
}

std::optional<QString> AskHidden(const QString& prompt) {
  // CONIN$ and CONOUT$ reach the console itself, even when the standard streams are redirected.
  const HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) {
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    return std::nullopt;
  }
  const std::wstring p = prompt.toStdWString();
  DWORD written = 0;
  WriteConsoleW(out, p.c_str(), DWORD(p.size()), &written, nullptr);
  DWORD mode = 0;
  GetConsoleMode(in, &mode);
  SetConsoleMode(in, mode & ~DWORD(ENABLE_ECHO_INPUT));
  wchar_t buffer[512];
  DWORD read = 0;
  const BOOL ok = ReadConsoleW(in, buffer, DWORD(std::size(buffer)), &read, nullptr);
  // Restored before the result is looked at, so a failed read gives the echo back too.
  SetConsoleMode(in, mode);
  // With echo off the operator's Enter does not move the cursor, so the line break is written
  // here.
  WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
  CloseHandle(in);
  CloseHandle(out);
  if (!ok) return std::nullopt;
  QString line = QString::fromWCharArray(buffer, int(read));
  while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
  // Unlike a plain memset, this is not dropped by the optimizer although the buffer is not read
  // again.
  SecureZeroMemory(buffer, sizeof buffer);
  return line;
}

// A file's rights on Windows come from its folder's access list; standard
// output cannot be narrowed after the fact. Use -o for a profile with passwords.
bool RestrictStdoutToOwner(QString*) { return true; }

}  // namespace pw::cli::terminal

#endif  // Q_OS_WIN
