#pragma once
// The apn page described: its name, caption, fields and what it can do.

#include "pages/common/page_description.h"

namespace pw::apn {

const PageDescription& Description();

namespace fields {
const FieldDescription& Name();
const FieldDescription& Password();
}  // namespace fields

}  // namespace pw::apn
