#include "app/app_resources.h"

// Outside any namespace, as Q_INIT_RESOURCE requires. The resources live in a
// static library, whose initialiser the linker would otherwise drop.
static void InitAppQrc() { Q_INIT_RESOURCE(app); }

namespace pw::app {

void LoadAppResources() {
  static const bool loaded = [] {
    InitAppQrc();
    return true;
  }();
  Q_UNUSED(loaded);
}

QIcon AppIcon() {
  LoadAppResources();
  return QIcon(QStringLiteral(":/app/pocwriter.png"));
}

}  // namespace pw::app
