/*
 * Each window passed to KeepOnScreen gets a Keeper, an event filter that the window owns. On a
 * show by the program it restores position and focus, then fits the window using an expected
 * frame; the first move or resize from the window manager that reveals the real frame fits it once
 * more. The real margins go into two variables shared by the keepers, so a window shown later
 * starts from a better estimate. Scaling works from the sizes noted before the first shrink, so
 * rounding doesn't build up.
 */
#include "windows/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace pw {

QPoint MoveInside(const QRect& frame, const QRect& available) {
  // QRect's right() is the last pixel inside, hence the + 1. In an area from 0 to 1919, a frame
  // 400 wide at 1700 moves to 1520; one 2000 wide would get -80, and the outer max puts it at 0.
  const int x = std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width()));
  const int y = std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height()));
  return {x, y};
}

double FitScale(const QSize& client, const QMargins& frame, const QSize& available) {
  if (client.isEmpty()) return 1.0;
  const double w = double(available.width() - frame.left() - frame.right()) / client.width();
  const double h = double(available.height() - frame.top() - frame.bottom()) / client.height();
  // A client of 800x600 with margins 4, 30, 4, 4 in 1000x500 gives 992/800 = 1.24 and 466/600 =
  // 0.78, so 0.78 is used. The lower bound keeps the factor positive when the frame leaves no
  // room.
  return std::clamp(std::min(w, h), 0.1, 1.0);
}

namespace {

// The window manager draws the frame only once the window is mapped. Until
// then the frame of a window shown earlier stands in for it, or else a title
// bar of a usual height.
QMargins g_knownFrame;
bool g_frameKnown = false;

QMargins FrameOf(const QWidget* window) {
  const QRect frame = window->frameGeometry(), client = window->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

QMargins ExpectedFrame(const QWidget* window) {
  const QMargins own = FrameOf(window);
  // Null margins mean that frame and client coincide: no frame is known for this window yet.
  if (!own.isNull()) return own;
  if (g_frameKnown) return g_knownFrame;
  return {4, 30, 4, 4};
}

// The first widget that Tab would reach, as the toolkit picks it on a first show.
QWidget* FirstTabStop(QWidget* window) {
  // The focus chain is a ring, so coming back to the window ends the search.
  for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window)) return w;
  return nullptr;
}

class Keeper : public QObject {
 public:
  explicit Keeper(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Show:
        if (!event->spontaneous()) shown();
        break;
      case QEvent::Hide:
        // The frame's corner is kept, not the client's, because move() takes the frame's corner.
        if (!event->spontaneous()) lastFramePos_ = window_->frameGeometry().topLeft();
        break;
      case QEvent::Move:
      case QEvent::Resize:
        // The first placement by the window manager, now with its frame.
        if (settling_ && event->spontaneous() && !FrameOf(window_).isNull()) {
          // Cleared so that this fit happens once per show and later moves by the user are left
          // alone.
          settling_ = false;
          g_knownFrame = FrameOf(window_);
          g_frameKnown = true;
          fit();
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void shown() {
    if (!shownBefore_) {
      shownBefore_ = true;
      firstFocus_ = window_->focusWidget() ? window_->focusWidget() : FirstTabStop(window_);
    } else {
      window_->move(lastFramePos_);
      if (firstFocus_) firstFocus_->setFocus(Qt::TabFocusReason);
    }
    // This fit may rest on an estimated frame; settling_ then asks for another when the real one
    // appears.
    fit();
    settling_ = true;
  }

  QRect available() const {
    const QPoint centre = window_->frameGeometry().center();
    QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen) screen = window_->screen();
    return screen ? screen->availableGeometry() : QRect();
  }

  void fit() {
    const QRect area = available();
    if (area.isEmpty()) return;
    const QMargins frame = ExpectedFrame(window_);
    // Taken once, before any rescale. Each scale is worked out from it, so a shrunken window can
    // grow back to 1.0 on a larger screen.
    if (designed_.isEmpty()) designed_ = window_->size();
    const double scale = FitScale(designed_, frame, area.size());
    if (scale != scale_) rescale(scale);
    const QRect outer(window_->pos(), window_->size().grownBy(frame));
    const QPoint inside = MoveInside(outer, area);
    if (inside != outer.topLeft()) window_->move(inside);
  }

  // Every control keeps its place and size relative to the window, and its
  // text its size relative to the control.
  void rescale(double scale) {
    if (layout_.empty()) {
      // The window comes first in the list, so it has its new size before its controls are placed.
      // The geometries are noted while scale_ is still 1.
      layout_.push_back({window_, QRect(QPoint(), designed_), window_->font().pixelSize()});
      for (QWidget* w : window_->findChildren<QWidget*>())
        if (!w->isWindow()) layout_.push_back({w, w->geometry(), w->font().pixelSize()});
    }
    scale_ = scale;
    const auto s = [scale](int v) { return int(std::lround(v * scale)); };
    for (const Designed& d : layout_) {
      QWidget* w = d.widget;
      if (!w) continue;
      // pixelSize() is -1 for a font set in points; such a font is left as it is.
      if (d.pixelSize > 0) {
        QFont font = w->font();
        font.setPixelSize(std::max(1, s(d.pixelSize)));
        w->setFont(font);
      }
      if (w == window_)
        w->setFixedSize(s(d.geometry.width()), s(d.geometry.height()));
      else
        w->setGeometry(s(d.geometry.x()), s(d.geometry.y()), s(d.geometry.width()),
                       s(d.geometry.height()));
    }
  }

  struct Designed {
    QPointer<QWidget> widget;
    QRect geometry;
    int pixelSize;
  };

  QWidget* window_;
  bool shownBefore_ = false;
  bool settling_ = false;
  QPoint lastFramePos_;
  QPointer<QWidget> firstFocus_;
  QSize designed_;
  double scale_ = 1.0;
  std::vector<Designed> layout_;
};

}  // namespace

// The Keeper is the window's child and is deleted with it.
void KeepOnScreen(QWidget* window) { new Keeper(window); }

}  // namespace pw
