#pragma once
// The boot page described: its name, caption, fields and what it can do.

#include "pages/common/page_description.h"

namespace pw::boot {

const PageDescription& Description();

namespace fields {
const FieldDescription& Message1();
const FieldDescription& Message2();
}  // namespace fields

}  // namespace pw::boot
