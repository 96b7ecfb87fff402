#pragma once
// The windows were drawn for SimSun, whose Latin characters are exactly half as
// wide as its Chinese ones. The CJK faces that stand in for it elsewhere set
// Latin a little wider, so a caption such as "APN名称:" can run past its label
// and lose its colon under the edit beside it. Such captions are set a little
// tighter; captions that fit are left as they are.

class QLabel;
class QWidget;

namespace pw {

void FitCaption(QLabel* label);
// Every label of the window.
void FitCaptions(QWidget* window);

}  // namespace pw
