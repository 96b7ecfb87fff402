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
  // Given its size, the icon is read when first drawn; without it the file
  // would be opened now, on the way to the first paint, to learn the size.
  static const QIcon icon = [] {
    QIcon i;
    i.addFile(QStringLiteral(":/app/pocwriter.png"), QSize(32, 32));
    return i;
  }();
  return icon;
}

}  // namespace pw::app
