/*
 * Collects copies of the fields marked secret from each page's layout table, in page order.
 */
#include "pages/secret_fields.h"

#include "pages/common/page_description.h"

namespace pw {

QList<MemoryField> SecretFields() {
  QList<MemoryField> out;
  for (const PageDescription& page : PageDescriptions())
    for (const MemoryField& f : page.layout)
      if (f.secret) out.append(f);
  return out;
}

}  // namespace pw
