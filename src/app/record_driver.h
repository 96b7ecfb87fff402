#pragma once
// The record's SQL driver, loaded ahead of the exchanges.

class QSettings;

namespace pw::app {

// Loads the Qt SQL driver of the record the settings name (SQLite, or
// PostgreSQL with libpq and OpenSSL) and leaves it loaded for the run. A
// library loaded while an exchange waits on the line loads among the serial
// line's threads, where a loader that keeps a list of them is at its most
// fragile (Wine's is); nothing else of the record is touched, and a record
// turned off or missing loads nothing.
void LoadRecordDriver(const QSettings& settings);

}  // namespace pw::app
