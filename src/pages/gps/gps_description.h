#pragma once
// The gps page described: its name, caption, fields and what it can do.

#include "pages/common/page_description.h"

namespace pw::gps {

const PageDescription& Description();

namespace fields {
const FieldDescription& Address();
const FieldDescription& Port();
const FieldDescription& DeviceId();
const FieldDescription& TerminalId();
}  // namespace fields

}  // namespace pw::gps
