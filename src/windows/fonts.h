#pragma once
// The window's two typefaces. The layout was drawn for SimSun ("宋体") and
// YouYuan ("幼圆"), whose Latin characters are exactly half as wide as their
// Chinese ones, so the blanks in the labels line up the colons. Where those
// fonts are missing, a monospaced CJK face comes closest; its Latin characters
// are a little wider, so captions that would overflow are set a little tighter.

#include <QFont>

class QLabel;

namespace pw {

QFont SongFont(int pixelSize);     // "宋体": edit fields, port list, the window's base font
QFont YouYuanFont(int pixelSize);  // "幼圆": labels and buttons

}  // namespace pw
