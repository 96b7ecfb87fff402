/*
 * Gathers the operations of the pages into one table, built on first use and unchanged afterwards,
 * so the pointers OpsFor hands out stay valid between calls.
 */
#include "cli/page_ops.h"

#include <QMap>

namespace pw::cli {
namespace {

const QMap<Page, PageOps>& Registry() {
  static const QMap<Page, PageOps> registry = [] {
    QMap<Page, PageOps> r;
    for (const PageOps& ops : {MainPageOps(), ApnPageOps(), BootPageOps(), GpsPageOps(), DealerPageOps()}) r.insert(ops.page, ops);
    return r;
  }();
  return registry;
}

}  // namespace

const PageOps* OpsFor(Page page) {
  const auto it = Registry().constFind(page);
  return it == Registry().constEnd() ? nullptr : &it.value();
}

}  // namespace pw::cli
