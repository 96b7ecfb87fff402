#include "windows/fonts.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QStringList>

namespace pw {
namespace {

const QStringList& CjkFallbacks() {
  static const QStringList fallbacks{
      QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC"),
      QStringLiteral("WenQuanYi Micro Hei"),      QStringLiteral("Noto Sans CJK SC"),
      QStringLiteral("Microsoft YaHei"),
  };
  return fallbacks;
}

QFont Font(const QStringList& families, int pixelSize) {
  QFont font;
  font.setFamilies(families + CjkFallbacks());
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

QFont SongFont(int pixelSize) {
  return Font({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun")},
              pixelSize);
}

QFont YouYuanFont(int pixelSize) {
  return Font({QStringLiteral("幼圆"), QStringLiteral("YouYuan")}, pixelSize);
}

}  // namespace pw
