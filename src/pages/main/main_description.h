#pragma once
// The main page described: its name, caption, fields and what it can do.

#include "pages/common/page_description.h"

namespace pw::mainpage {

const PageDescription& Description();

namespace fields {
const FieldDescription& Ip();
const FieldDescription& Account();
const FieldDescription& Password();
const FieldDescription& Switch();
}  // namespace fields

}  // namespace pw::mainpage
