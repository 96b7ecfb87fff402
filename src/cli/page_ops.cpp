#include "cli/page_ops.h"

#include <QMap>

namespace pw::cli {
namespace {

const QMap<Page, PageOps>& Registry() {
  static const QMap<Page, PageOps> registry = [] {
    QMap<Page, PageOps> r;
    for (const PageOps& ops : {MainPageOps(), ApnPageOps()}) r.insert(ops.page, ops);
    return r;
  }();
  return registry;
}

}  // namespace

const PageOps* OpsFor(Page page) {
  const auto it = Registry().constFind(page);
  return it == Registry().constEnd() ? nullptr : &it.value();
}

QList<Page> WritablePages() {
  QList<Page> out;
  for (Page page : AllPages())
    if (OpsFor(page) && OpsFor(page)->write) out.append(page);
  return out;
}

QList<Page> ReadablePages() {
  QList<Page> out;
  for (Page page : AllPages())
    if (OpsFor(page) && OpsFor(page)->read) out.append(page);
  return out;
}

}  // namespace pw::cli
