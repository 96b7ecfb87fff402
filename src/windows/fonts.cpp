#include "windows/fonts.h"

#include <QFontDatabase>
#include <QSet>
#include <QStringList>
#include <QWidget>

namespace pw {
namespace {

QFont Font(const QStringList& families, int pixelSize) {
  QFont font;
  font.setFamilies(InstalledFamilies(families + CjkFallbacks()));
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

QStringList InstalledFamilies(const QStringList& families) {
  // Read once, at the first call, so a font installed while the program runs is not seen. The list
  // is a named variable because the set needs begin and end of the same object.
  static const QStringList list = QFontDatabase::families();
  static const QSet<QString> installed(list.begin(), list.end());
  QStringList present;
  for (const QString& family : families)
    if (installed.contains(family)) present << family;
  return present;
}

const QStringList& CjkFallbacks() {
  static const QStringList fallbacks{
      QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC"),
      QStringLiteral("WenQuanYi Micro Hei"),      QStringLiteral("Noto Sans CJK SC"),
      QStringLiteral("Microsoft YaHei"),
  };
  return fallbacks;
}

QFont SongFont(int pixelSize) {
  // The same face may be listed under its Chinese or its English name, and the match is exact, so
  // both are given.
  return Font({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun")},
              pixelSize);
}

QFont YouYuanFont(int pixelSize) {
  return Font({QStringLiteral("幼圆"), QStringLiteral("YouYuan")}, pixelSize);
}

QFont SansFont(int pixelSize) {
  return Font({QStringLiteral("MS Sans Serif"), QStringLiteral("宋体"), QStringLiteral("SimSun")},
              pixelSize);
}

void SetFont(std::initializer_list<QWidget*> widgets, const QFont& font) {
  for (QWidget* w : widgets) w->setFont(font);
}

}  // namespace pw
