// Windows open whole inside the screen: moved the least, shrunk as a whole
// only when larger than the screen, and shown again where they were with the
// focus on the first field.
#include "windows/placement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

// Checks window placement in two layers. MoveInside and FitScale are pure geometry, tried on fixed
// numbers; KeepOnScreen is tried on real dialogs against the available area of the primary screen,
// whatever its size. The dialogs get their fixed size and children first, then KeepOnScreen, and
// are shown after that, since showing is when the placement takes effect. The printers stand
// outside the namespace because GoogleTest finds them through the Qt types, which are global, and
// they make a failed comparison readable.
inline std::ostream& operator<<(std::ostream& os, const QRect& r) {
  return os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << p.x() << ',' << p.y(); }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << 'x' << s.height(); }

namespace pw {
namespace {

TEST(MoveInside, MovesTheLeastThatPutsTheFrameInside) {
  const QRect area(0, 0, 853, 683);  // 1280 x 1024 at scale 1.5
  const struct {
    QRect frame;
    QPoint expected;
  } cases[] = {
      {{504, 169, 496, 480}, {357, 169}},   // the main window's place runs off the right
      {{100, 100, 200, 100}, {100, 100}},   // inside already: stays
      {{-20, -5, 200, 100}, {0, 0}},        // off the top left
      {{700, 650, 200, 100}, {653, 583}},   // off the bottom right
      {{300, 10, 900, 100}, {0, 10}},       // wider than the area: starts at its edge
      {{10, 300, 100, 700}, {10, 0}},       // taller than the area
  };
  // Past the right or bottom edge, the new place is the area's size less the frame's: 853 - 496 =
  // 357, 683 - 100 = 583. For a frame too wide that gives 853 - 900 = -47, and the area's own
  // start wins, so the top left corner stays visible.
  for (const auto& c : cases) EXPECT_EQ(MoveInside(c.frame, area), c.expected) << c.frame;
  // This area starts at x = 1280, so a frame 200 wide may stand anywhere from 1280 to 2360.
  // Measuring from zero would wrongly pull it back.
  EXPECT_EQ(MoveInside({2000, 100, 200, 100}, {1280, 0, 1280, 1024}), QPoint(2000, 100))
      << "a second screen's area";
}

TEST(FitScale, ShrinksOnlyWhatDoesNotFitAndKeepsTheProportions) {
  // Left 1, top 20, right 1, bottom 1: the frame adds 2 to the width and 21 to the height, so 488
  // x 446 needs exactly 490 x 467.
  const QMargins frame(1, 20, 1, 1);
  EXPECT_DOUBLE_EQ(FitScale({488, 446}, frame, {853, 683}), 1.0);
  EXPECT_DOUBLE_EQ(FitScale({488, 446}, frame, {490, 467}), 1.0) << "exactly fits";
  // Height decides here: 244 - 21 = 223 is left for 446, which gives one half.
  EXPECT_DOUBLE_EQ(FitScale({488, 446}, frame, {490, 244}), 223.0 / 446);
  // Width decides here: 246 - 2 = 244 is left for 488, however much height is spare.
  EXPECT_DOUBLE_EQ(FitScale({488, 446}, frame, {246, 900}), 244.0 / 488);
}

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// frameGeometry counts the title bar and borders, which must be on the screen too.
bool Inside(const QWidget& w) { return Available().contains(w.frameGeometry()); }

TEST(KeepOnScreen, AWindowPlacedOffTheScreenOpensInsideIt) {
  const QRect area = Available();
  QDialog w;
  w.setFixedSize(300, 200);
  KeepOnScreen(&w);
  // Leaves about 200 of the 300 pixels of width and 150 of the 200 of height off the screen.
  w.move(area.right() - 100, area.bottom() - 50);
  w.show();
  EXPECT_TRUE(Inside(w)) << w.frameGeometry() << " in " << area;
  EXPECT_EQ(w.size(), QSize(300, 200)) << "moved, not cut";
  // Moved the least: it lies against the bottom right corner, allowing for a frame.
  EXPECT_GT(w.geometry().right(), area.right() - 20);
  EXPECT_GT(w.geometry().bottom(), area.bottom() - 20);
}

TEST(KeepOnScreen, AWindowThatFitsStaysWhereItWasPut) {
  QDialog w;
  w.setFixedSize(300, 200);
  KeepOnScreen(&w);
  w.move(Available().topLeft() + QPoint(40, 50));
  w.show();
  EXPECT_EQ(w.pos(), Available().topLeft() + QPoint(40, 50));
  EXPECT_EQ(w.size(), QSize(300, 200));
}

TEST(KeepOnScreen, AWindowLargerThanTheScreenShrinksAsAWhole) {
  const QRect area = Available();
  // Twice the area each way, and the frame needs room besides, so the scale must come out below
  // one half.
  const QSize designed(area.width() * 2, area.height() * 2);
  QDialog w;
  w.setFixedSize(designed);
  auto* label = new QLabel(QStringLiteral("经销商密码:"), &w);
  label->setGeometry(designed.width() / 4, designed.height() / 2, 400, 60);
  QFont font = label->font();
  // Set in pixels because pixelSize() gives -1 for a font sized in points, and the scaled size is
  // checked below.
  font.setPixelSize(40);
  label->setFont(font);
  KeepOnScreen(&w);
  w.move(area.topLeft());
  w.show();

  EXPECT_TRUE(Inside(w)) << w.frameGeometry() << " in " << area;
  // Equal minimum and maximum sizes are what setFixedSize leaves, so shrinking has to set both
  // anew.
  EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "still not resizable";
  const double scale = double(w.width()) / designed.width();
  EXPECT_LT(scale, 0.5);
  EXPECT_NEAR(double(w.height()) / designed.height(), scale, 0.01) << "proportions kept";
  // Positions and sizes are whole pixels, so rounding may put them one off.
  EXPECT_NEAR(label->x(), designed.width() / 4 * scale, 1);
  EXPECT_NEAR(label->y(), designed.height() / 2 * scale, 1);
  EXPECT_NEAR(label->width(), 400 * scale, 1);
  EXPECT_NEAR(label->font().pixelSize(), 40 * scale, 1);
}

TEST(KeepOnScreen, ShownAgainWhereItWasWithTheFocusOnTheFirstField) {
  QDialog w;
  w.setFixedSize(300, 200);
  // Created first and left at the top, so it is the first field by tab order and by position
  // alike.
  auto* first = new QLineEdit(&w);
  auto* second = new QLineEdit(&w);
  auto* button = new QPushButton(QStringLiteral("写入"), &w);
  second->move(0, 40);
  button->move(0, 80);
  KeepOnScreen(&w);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(w.focusWidget(), first);

  const QPoint moved = Available().topLeft() + QPoint(60, 70);
  w.move(moved);
  // Moves the focus away, so that it can be on the first field again only if showing puts it
  // there.
  button->setFocus();
  w.hide();
  // Several rounds, because a position restored without its frame would drift a little further
  // each time.
  for (int i = 0; i < 3; ++i) {
    w.show();
    EXPECT_EQ(w.pos(), moved) << "shown " << i + 2 << " times";
    EXPECT_EQ(w.focusWidget(), first) << "what is typed at once goes to the first field";
    button->setFocus();
    w.hide();
  }
}

}  // namespace
}  // namespace pw
