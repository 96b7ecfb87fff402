#pragma once
// The passwords of every region's layout table, for code that looks at the
// radio's memory as a whole: a trace masks each of their bytes.

#include <QList>

#include "pages/common/layout.h"

namespace pw {

QList<MemoryField> SecretFields();

}  // namespace pw
