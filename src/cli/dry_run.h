#pragma once
// Asks a page's own exchange whether it would take some values, without a
// radio: the exchange runs against a link that refuses to open, so it makes
// every check it makes before the first byte and stops at the open. What it
// refuses, it refuses with the window's own message; nothing is ever sent.

#include <QString>

#include "cli/page_ops.h"

namespace pw::cli {

// The window's message refusing the values, or an empty text when the exchange
// would go on to open the port.
QString DryRunRefusal(const PageOps& ops, const QString& port, const QString& dealerPassword,
                      const FieldMap& values);
QString DryRunReadRefusal(const PageOps& ops, const QString& port, const QString& dealerPassword);

}  // namespace pw::cli
