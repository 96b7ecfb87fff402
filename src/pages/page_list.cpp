// The list of pages, alone in its file: a program that lists pages of its own
// (the test of a page defined by a test) defines PageDescriptions() itself,
// and the linker then takes nothing from here.
#include "pages/apn/apn_description.h"
#include "pages/boot/boot_description.h"
#include "pages/common/page_description.h"
#include "pages/dealer/dealer_description.h"
#include "pages/gps/gps_description.h"
#include "pages/main/main_description.h"

namespace pw {

const QList<PageDescription>& PageDescriptions() {
  static const QList<PageDescription> pages{mainpage::Description(), apn::Description(), boot::Description(),
                                            gps::Description(), dealer::Description()};
  return pages;
}

}  // namespace pw
