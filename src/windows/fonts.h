#pragma once
// The windows' typefaces, with one list of stand-ins for every window. The
// layout was drawn for SimSun ("宋体") and YouYuan ("幼圆"), whose Latin
// characters are exactly half as wide as their Chinese ones, so the blanks in
// the labels line up the colons and "APN名称:" fits its label. Where those
// fonts are missing, a monospaced CJK face keeps that proportion; a
// proportional one comes next.

#include <QFont>
#include <initializer_list>

class QWidget;

namespace pw {

QFont SongFont(int pixelSize);     // "宋体": edit fields, port list, the settings windows
QFont YouYuanFont(int pixelSize);  // "幼圆": the main window's labels and buttons
QFont SansFont(int pixelSize);     // "MS Sans Serif": a settings window's own font

// The stand-ins after the designed faces, in order of preference.
const QStringList& CjkFallbacks();

// The faces that are installed, in the order given. The toolkit skips a
// missing face too, but only after asking the system about it, once per font:
// a tenth of the start-up.
QStringList InstalledFamilies(const QStringList& families);

void SetFont(std::initializer_list<QWidget*> widgets, const QFont& font);

}  // namespace pw
