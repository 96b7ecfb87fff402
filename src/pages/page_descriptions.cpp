/*
 * Holds the list of page descriptions and finds a page by name or a field by key. The page lookups
 * share the one list in Pages(), so what a test adds or removes shows in later lookups. Pointers
 * handed out lead into that list, and changing it can leave them dangling.
 */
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

namespace {

QList<PageDescription>& Pages() {
  // Built on the first call, so it does not depend on the order in which statics of different
  // files are set up.
  static QList<PageDescription> pages{mainpage::Description(), apn::Description(), boot::Description(),
                                      gps::Description(), dealer::Description()};
  return pages;
}

}  // namespace

const QList<PageDescription>& PageDescriptions() { return Pages(); }

int PagePosition(const QString& name) {
  for (int i = 0; i < Pages().size(); ++i)
    if (Pages().at(i).name == name) return i;
  return -1;
}

void AddPageForTests(const PageDescription& page) {
  QList<PageDescription>& pages = Pages();
  if (const int at = PagePosition(page.name); at >= 0) {
    pages[at] = page;
    return;
  }
  // A new page goes before the first one that changes the login, or at the end when none does.
  int at = 0;
  while (at < pages.size() && !pages.at(at).changesLogin) ++at;
  pages.insert(at, page);
}

void RemovePageForTests(const QString& name) {
  if (const int at = PagePosition(name); at >= 0) Pages().removeAt(at);
}

const PageDescription* PageDescriptionNamed(const QString& name) {
  for (const PageDescription& p : PageDescriptions())
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace pw
