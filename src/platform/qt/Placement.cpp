#include "platform/qt/Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Window managers frame a fixed-size window and a sizeable one differently (a sizeable
// one gets a grip at its lower edge): the frame last seen around each kind. Before a
// window of a kind has been seen, the other kind's frame is the nearer guess.
struct TSeenFrames {
  struct TSeen {
    QMargins Frame;
    bool Known = false;
  } Fixed, Sizeable;
  static bool IsFixed(const QWidget* window) { return window->minimumSize() == window->maximumSize(); }
  void Note(const QWidget* window, const QMargins& frame) { (IsFixed(window) ? Fixed : Sizeable) = {frame, true}; }
  QMargins Guess(const QWidget* window) const {
    const TSeen& own = IsFixed(window) ? Fixed : Sizeable;
    const TSeen& other = IsFixed(window) ? Sizeable : Fixed;
    return own.Known ? own.Frame : other.Frame;
  }
};

TSeenFrames& SeenFrames() {
  static TSeenFrames seen;
  return seen;
}

// The frame around a window as far as the window system has told it.
QMargins FrameOf(const QWidget* window) {
  const QRect outer = window->frameGeometry(), inner = window->geometry();
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                  outer.bottom() - inner.bottom());
}

QRect AvailableArea(const QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

void Place(QWidget* window, const QMargins& frame) {
  const QRect area = AvailableArea(window);
  if (area.isEmpty()) return;
  window->setGeometry(QRect(CentredClientPos(area, window->size(), frame), window->size()));
}

// Waits for the window's first exposure after it was placed, when the window manager
// has framed it: notes the frame for its kind and places the window again if the
// frame it was placed by was another. Goes with that exposure.
class TFrameWatch : public QObject {
 public:
  TFrameWatch(QWidget* window, const QMargins& assumed) : QObject(window), window_(window), assumed_(assumed) {
    window->installEventFilter(this);
    WatchHandle();
  }
  bool Watching() const { return !done_; }
  void Assume(const QMargins& frame) { assumed_ = frame; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == window_ && e->type() == QEvent::Show) WatchHandle();
    if (watched == window_->windowHandle() && e->type() == QEvent::Expose && window_->windowHandle()->isExposed()) {
      const QMargins frame = FrameOf(window_);
      SeenFrames().Note(window_, frame);
      window_->removeEventFilter(this);
      window_->windowHandle()->removeEventFilter(this);
      if (frame != assumed_) Place(window_, frame);
      done_ = true;  // a later placement watches afresh
      deleteLater();
    }
    return false;
  }

 private:
  void WatchHandle() {
    if (window_->windowHandle() && window_->windowHandle() != handle_) {
      handle_ = window_->windowHandle();
      handle_->installEventFilter(this);
    }
  }
  QWidget* window_;
  QWindow* handle_ = nullptr;
  QMargins assumed_;
  bool done_ = false;
};

}  // namespace

QPoint CentredClientPos(const QRect& area, const QSize& client, const QMargins& frame) {
  const QSize outer = client.grownBy(frame);
  const int left = area.x() + qMax(0, (area.width() - outer.width()) / 2);
  const int top = area.y() + qMax(0, (area.height() - outer.height()) / 2);
  return QPoint(left + frame.left(), top + frame.top());
}

QMargins ExpectedFrame(const QWidget* window) {
  const QMargins own = FrameOf(window);
  return own.isNull() ? SeenFrames().Guess(window) : own;
}

void CentreOnScreen(QWidget* window) {
  const QMargins frame = ExpectedFrame(window);
  Place(window, frame);
  for (QObject* child : window->children())
    if (auto* watch = dynamic_cast<TFrameWatch*>(child); watch && watch->Watching()) return watch->Assume(frame);
  new TFrameWatch(window, frame);
}
