#include "pages/common/value_excerpt.h"

#include <QList>

namespace pw {
namespace {

constexpr int kWhole = 32;  // characters quoted whole
constexpr int kShown = 16;  // characters shown of a longer one

}  // namespace

QString Quoted(const QString& value) {
  // Characters, not UTF-16 units: a cut never splits a surrogate pair.
  const QList<uint> chars = value.toUcs4();
  if (chars.size() <= kWhole) return QStringLiteral("“%1”").arg(value);
  return QStringLiteral("“%1…”（共%2个字符）")
      .arg(QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), kShown))
      .arg(chars.size());
}

}  // namespace pw
