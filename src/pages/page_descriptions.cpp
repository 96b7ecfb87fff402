#include "pages/apn/apn_description.h"
#include "pages/boot/boot_description.h"
#include "pages/common/page_description.h"
#include "pages/dealer/dealer_description.h"
#include "pages/gps/gps_description.h"
#include "pages/main/main_description.h"

namespace pw {

const FieldDescription* PageDescription::field(const QString& key) const {
  for (const FieldDescription& f : fields)
    if (f.key == key) return &f;
  return nullptr;
}

const QList<PageDescription>& PageDescriptions() {
  static const QList<PageDescription> pages{mainpage::Description(), apn::Description(), boot::Description(),
                                            gps::Description(), dealer::Description()};
  return pages;
}

const PageDescription* PageDescriptionNamed(const QString& name) {
  for (const PageDescription& p : PageDescriptions())
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace pw
