#include "platform/qt/Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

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
  // A window manager frames the windows here.
  bool AnyKnown() const { return Fixed.Known || Sizeable.Known; }
};

TSeenFrames& SeenFrames() {
  static TSeenFrames seen;
  return seen;
}

QMargins ReportedFrame(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

TFrameReport& FrameReport() {
  static TFrameReport report;
  return report;
}

// The frame around a window as far as the window system has told it. While a window
// manager reparents the window, the system may tell a frame of a side below zero: none
// yet.
QMargins FrameOf(const QWidget* window) {
  const QMargins frame = FrameReport() ? FrameReport()(window) : ReportedFrame(window);
  if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0) return QMargins();
  return frame;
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

// Waits, from the window's first exposure after it was placed, until the window system
// tells the frame the window manager gave it: notes the frame for its kind and places
// the window again if the frame it was placed by was another. The frame may come after
// the exposure, and nothing tells when it has come: the watch looks again every little
// while. Where no window has been framed yet, perhaps no window manager runs at all,
// and the looks end after a while. Goes once the frame is known.
class TFrameWatch : public QObject {
 public:
  TFrameWatch(QWidget* window, const QMargins& assumed) : QObject(window), window_(window), assumed_(assumed) {
    window->installEventFilter(this);
    WatchHandle();
    look_.setSingleShot(true);
    look_.setInterval(LookInterval);
    connect(&look_, &QTimer::timeout, this, [this] { Look(); });
  }
  bool Watching() const { return !done_; }
  void Assume(const QMargins& frame) { assumed_ = frame; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == window_ && e->type() == QEvent::Show) WatchHandle();
    if (watched == window_ && e->type() == QEvent::Hide) look_.stop();
    if (watched == window_->windowHandle() && e->type() == QEvent::Expose && window_->windowHandle()->isExposed())
      Look();
    return false;
  }

 private:
  static constexpr int LookInterval = 50;  // ms
  static constexpr int LooksWithoutFramedWindows = 40;

  void Look() {
    if (done_ || !window_->isVisible()) return;
    const QMargins frame = FrameOf(window_);
    if (frame.isNull()) {
      // Not framed yet, or never to be where no window manager runs.
      if (SeenFrames().AnyKnown() || ++looks_ < LooksWithoutFramedWindows) look_.start();
      return;
    }
    SeenFrames().Note(window_, frame);
    done_ = true;  // a later placement watches afresh
    look_.stop();
    window_->removeEventFilter(this);
    if (handle_) handle_->removeEventFilter(this);
    deleteLater();
    if (frame != assumed_) Place(window_, frame);
  }
  void WatchHandle() {
    if (window_->windowHandle() && window_->windowHandle() != handle_) {
      handle_ = window_->windowHandle();
      handle_->installEventFilter(this);
    }
  }
  QWidget* window_;
  QPointer<QWindow> handle_;
  QMargins assumed_;
  QTimer look_;
  int looks_ = 0;  // looks that found no frame
  bool done_ = false;
};

}  // namespace

void SetFrameReport(TFrameReport report) { FrameReport() = std::move(report); }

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
