#pragma once
// Every page's layout table with the range its read asks for (which a page's
// description does not carry), by the page's name. Layout.EveryListedPageHasItsTable
// holds this list to PageDescriptions(): a page listed there and missing here,
// or a table here that no listed page has, fails.

#include <QList>

#include "pages/apn/apn_layout.h"
#include "pages/boot/boot_layout.h"
#include "pages/common/page_description.h"
#include "pages/dealer/dealer_layout.h"
#include "pages/gps/gps_layout.h"
#include "pages/main/main_layout.h"

namespace pw::test {

struct LayoutTable {
  QString page;  // its description's name
  ReadRange read;
  QList<MemoryField> fields;
};

inline QList<LayoutTable> LayoutTables() {
  auto table = [](const QString& page, const ReadRange& read, const auto& fields) {
    return LayoutTable{page, read, QList<MemoryField>(fields.begin(), fields.end())};
  };
  return {
      table(page_name::kMain, mainpage::layout::kRead, mainpage::layout::kFields),
      table(page_name::kApn, apn::layout::kRead, apn::layout::kFields),
      table(page_name::kBoot, boot::layout::kRead, boot::layout::kFields),
      table(page_name::kGps, gps::layout::kRead, gps::layout::kFields),
      table(page_name::kDealer, dealer::layout::kRead, dealer::layout::kFields),
  };
}

}  // namespace pw::test
