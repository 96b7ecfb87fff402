#pragma once
// The dealer page described: its name, caption, fields and what it can do.

#include "pages/common/page_description.h"

namespace pw::dealer {

const PageDescription& Description();

namespace fields {
const FieldDescription& NewPassword();
}  // namespace fields

}  // namespace pw::dealer
