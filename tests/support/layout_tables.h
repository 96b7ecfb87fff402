#pragma once
// Every region's layout table, listed here apart from the program's own list,
// so that a table the program forgets still gets tested.

#include <QList>

#include "pages/apn/apn_layout.h"
#include "pages/boot/boot_layout.h"
#include "pages/dealer/dealer_layout.h"
#include "pages/gps/gps_layout.h"
#include "pages/main/main_layout.h"

namespace pw::test {

struct LayoutTable {
  const char* region;
  ReadRange read;
  QList<MemoryField> fields;
};

inline QList<LayoutTable> LayoutTables() {
  auto table = [](const char* region, const ReadRange& read, const auto& fields) {
    return LayoutTable{region, read, QList<MemoryField>(fields.begin(), fields.end())};
  };
  return {
      table("main", mainpage::layout::kRead, mainpage::layout::kFields),
      table("APN", apn::layout::kRead, apn::layout::kFields),
      table("boot", boot::layout::kRead, boot::layout::kFields),
      table("GPS", gps::layout::kRead, gps::layout::kFields),
      table("dealer", dealer::layout::kRead, dealer::layout::kFields),
  };
}

}  // namespace pw::test
