#pragma once
// The little the command line needs from the terminal and the standard
// streams that Qt does not offer. One file per platform.

#include <QString>
#include <optional>

namespace pw::cli::terminal {

// Windows consoles: UTF-8 output and cursor movement for the progress lines.
void PrepareConsole();

bool StderrIsTerminal();
int StderrColumns();  // 0 when unknown

// Prompts on the controlling terminal and reads a line without echoing it.
// nullopt when there is no terminal or its input ended.
std::optional<QString> AskHidden(const QString& prompt);

// When standard output is a regular file (`> radio.json`), makes it readable
// and writable by its owner only, before anything is written into it.
bool RestrictStdoutToOwner(QString* error);

}  // namespace pw::cli::terminal
