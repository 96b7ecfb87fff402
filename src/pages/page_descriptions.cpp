#include "pages/common/page_description.h"

namespace pw {

const FieldDescription* PageDescription::field(const QString& key) const {
  for (const FieldDescription& f : fields)
    if (f.key == key) return &f;
  return nullptr;
}

int PagePosition(const QString& name) {
  const QList<PageDescription>& pages = PageDescriptions();
  for (int i = 0; i < pages.size(); ++i)
    if (pages.at(i).name == name) return i;
  return -1;
}

const PageDescription* PageDescriptionNamed(const QString& name) {
  for (const PageDescription& p : PageDescriptions())
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace pw
