#include "pages/secret_fields.h"

#include "pages/common/page_description.h"

namespace pw {

const QList<MemoryField>& SecretFields() {
  static const QList<MemoryField> secrets = [] {
    QList<MemoryField> out;
    for (const PageDescription& page : PageDescriptions())
      for (const MemoryField& f : page.layout)
        if (f.secret) out.append(f);
    return out;
  }();
  return secrets;
}

}  // namespace pw
