#pragma once
// The order of the port list: case-insensitive, character by character in the
// user's locale, never numeric, so COM10 comes before COM2.

#include <QStringList>

namespace pw::host {

void SortPortNames(QStringList& names);

// `first` in its own order, then the system's and the extra ports sorted
// together; each name once.
QStringList ArrangePorts(const QStringList& first, const QStringList& system,
                         const QStringList& extra);

}  // namespace pw::host
