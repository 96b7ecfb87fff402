// The least a Qt Widgets program with pocwriter's controls can start with: the
// main window's controls with their Chinese captions, and the five other
// windows' controls, all made at start, only the main one shown. No fonts,
// no logic. bench_gui_startup holds pocwriter's start-up against it.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <vector>

#include "first_paint.h"

namespace {

// One caption, edit field or button with its pixel rectangle inside the parent. The text is UTF-8;
// for an Edit it is the content the field starts with, such as "0" in the address fields. Other
// widget types are made by hand in main.
struct Control {
  enum Kind { Label, Edit, Button } kind;
  const char* text;
  int x, y, w, h;
};

// Makes the widgets in list order, which also decides their stacking and default tab order. The
// parent owns each one, so no pointer is kept here.
void Add(QWidget* parent, const std::vector<Control>& controls) {
  for (const Control& c : controls) {
    QWidget* w = nullptr;
    const QString text = QString::fromUtf8(c.text);
    if (c.kind == Control::Label) w = new QLabel(text, parent);
    if (c.kind == Control::Edit) w = new QLineEdit(text, parent);
    if (c.kind == Control::Button) w = new QPushButton(text, parent);
    // Exactly one of the three tests above has matched by now. A new Kind needs its own line
    // there, or w is still null when it is used here.
    w->setGeometry(c.x, c.y, c.w, c.h);
  }
}

// Builds a window complete with its controls but does not show it, so a start-up pays for
// construction and not for painting. The caller owns the dialog even though it also has a parent:
// deleting it takes it off the parent's child list.
std::unique_ptr<QDialog> Dialog(QWidget* parent, const char* title, int w, int h,
                                const std::vector<Control>& controls) {
  auto dialog = std::make_unique<QDialog>(parent);
  dialog->setWindowTitle(QString::fromUtf8(title));
  dialog->setFixedSize(w, h);
  Add(dialog.get(), controls);
  return dialog;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  using C = Control;
  QWidget main;
  main.setFixedSize(488, 446);
  // Positions are absolute, with no layout. The first address field spans x 128 to 169 and the
  // next starts at 184; the dot's box runs from 177 to 187, and the field made after it lies on
  // top where they overlap.
  Add(&main, {{C::Label, "公网对讲写码软件", 112, 8, 192, 24},  {C::Label, "经销商密码:", 8, 48, 116, 21},
              {C::Edit, "708219", 128, 48, 209, 27},          {C::Label, "通讯端口  :", 8, 88, 117, 21},
              {C::Button, "经销商设置", 368, 88, 113, 41},     {C::Label, "IP地址    :", 8, 128, 119, 21},
              {C::Edit, "0", 128, 128, 41, 27},               {C::Label, ".", 177, 136, 10, 19},
              {C::Edit, "0", 184, 128, 41, 27},               {C::Label, ".", 232, 136, 10, 19},
              {C::Edit, "0", 240, 128, 41, 27},               {C::Label, ".", 288, 136, 10, 19},
              {C::Edit, "0", 296, 128, 41, 27},               {C::Label, "账号      :", 8, 168, 119, 21},
              {C::Edit, "", 128, 168, 209, 27},               {C::Button, "APN设置", 368, 160, 113, 41},
              {C::Label, "密码      :", 8, 208, 119, 21},      {C::Edit, "", 128, 208, 209, 27},
              {C::Button, "开机信息", 367, 232, 113, 41},      {C::Label, "电话      :", 8, 248, 119, 21},
              {C::Edit, "", 224, 288, 113, 27},               {C::Button, "GPS设置", 368, 312, 113, 41},
              {C::Label, "进度:", 8, 336, 53, 21},            {C::Button, "写入", 40, 376, 57, 41},
              {C::Button, "读取", 152, 376, 57, 41},          {C::Button, "清空", 256, 376, 57, 41}});
  auto* ports = new QComboBox(&main);
  ports->setGeometry(128, 88, 209, 27);
  // The two radio buttons are children of the group, so their positions count from its corner:
  // (24, 16) lands at (152, 256) in the window. Sharing a parent also makes them exclude each
  // other.
  auto* group = new QGroupBox(&main);
  group->setGeometry(128, 240, 209, 41);
  (new QRadioButton(QStringLiteral("开"), group))->setGeometry(24, 16, 41, 17);
  (new QRadioButton(QStringLiteral("关"), group))->setGeometry(96, 16, 41, 17);
  (new QCheckBox(QStringLiteral("设置经销商新密码:"), &main))->setGeometry(8, 288, 217, 33);
  auto* gauge = new QProgressBar(&main);
  gauge->setGeometry(64, 336, 273, 25);
  // The range becomes 0 to 71. No value is ever set, so the bar is drawn without progress.
  gauge->setMaximum(71);

  // Declared after main so that on a normal return the dialogs are destroyed first, while their
  // parent still exists; the other order would delete them twice.
  const std::unique_ptr<QDialog> windows[] = {
      Dialog(&main, "经销商密码修改", 280, 157,
             {{C::Label, "旧密码:", 14, 20, 67, 19}, {C::Label, "新密码:", 14, 61, 67, 19},
              {C::Edit, "", 85, 20, 177, 24}, {C::Edit, "", 85, 61, 177, 24},
              {C::Button, "修改", 34, 97, 48, 35}, {C::Button, "取消", 183, 97, 48, 35}}),
      Dialog(&main, "备注", 377, 207,
             {{C::Label, "公司名称:", 64, 64, 72, 16}, {C::Edit, "", 152, 64, 177, 24},
              {C::Button, "修改", 80, 119, 73, 33}, {C::Button, "取消", 232, 119, 73, 33}}),
      Dialog(&main, "APN设置", 408, 125,
             {{C::Label, "APN名称:", 7, 8, 78, 19}, {C::Label, "APN密码:", 7, 41, 78, 19},
              {C::Edit, "", 79, 9, 321, 24}, {C::Edit, "", 79, 43, 321, 24},
              {C::Button, "写入", 41, 74, 48, 35}, {C::Button, "读取", 264, 74, 48, 35}}),
      Dialog(&main, "GPS设置", 570, 274,
             {{C::Label, "GPS服务器地址     :", 8, 16, 204, 21}, {C::Edit, "", 216, 16, 337, 27},
              {C::Label, "GPS服务器端口     :", 8, 64, 204, 21}, {C::Edit, "", 216, 64, 337, 27},
              {C::Label, "终端手机号(设备ID):", 8, 112, 202, 21}, {C::Edit, "", 216, 112, 337, 27},
              {C::Label, "终端注册(终端ID)  :", 8, 160, 203, 21}, {C::Edit, "", 216, 160, 337, 27},
              {C::Button, "写入", 104, 208, 97, 41}, {C::Button, "读取", 352, 208, 97, 41}}),
      Dialog(&main, "开机信息设置", 339, 152,
             {{C::Label, "开机信息1:", 8, 16, 96, 19}, {C::Label, "开机信息2:", 8, 56, 96, 19},
              {C::Edit, "", 104, 16, 217, 24}, {C::Edit, "", 104, 56, 217, 24},
              {C::Button, "写入", 40, 96, 57, 41}, {C::Button, "读取", 232, 96, 57, 41}}),
  };

  main.show();
  // Goes in before the event loop runs, so that the filter is there when the first paint is
  // delivered. The window owns it. That paint ends the process with exit code 0 from inside
  // exec(), so the return below is not reached then and no destructor of main runs.
  new pw::bench::EndAtFirstPaint(&main);
  return app.exec();
}
