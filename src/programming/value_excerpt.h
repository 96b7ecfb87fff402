#pragma once
// The pages' quoting of a refused value, for the command line's own refusals.

#include "pages/common/value_excerpt.h"

namespace pw::programming {

using pw::Quoted;

}  // namespace pw::programming
