#include "platform/qt/Toolkit.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <map>

#include "platform/Errors.h"

namespace {

// Holds the repaints of the windows (their update requests) that come during a message
// round of a run within 10 ms of the last one, and asks for them again when the time
// is over. The widgets keep what is to be painted; the repaint paints all of it.
class TWindowPace : public QObject {
 public:
  TWindowPace() {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
      for (const QPointer<QWidget>& w : held_)
        if (w) QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
      held_.clear();
    });
    qApp->installEventFilter(this);
  }
  int Rounds = 0;  // message rounds of a run in progress

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::UpdateRequest || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow()) return false;
    if (Rounds == 0 || !last_.isValid() || last_.elapsed() >= TScreenPace::Interval) {
      last_.start();
      return false;
    }
    if (!held_.contains(window)) held_.append(window);
    if (!timer_.isActive()) timer_.start(static_cast<int>(TScreenPace::Interval - last_.elapsed()));
    return true;
  }

 private:
  QElapsedTimer last_;  // since the last repaint of a window
  QTimer timer_;
  QList<QPointer<QWidget>> held_;
};

}  // namespace

void ProcessMessages() {
  static TWindowPace* pace = new TWindowPace();
  ++pace->Rounds;
  struct TRound {
    TWindowPace* pace;
    ~TRound() { --pace->Rounds; }
  } round{pace};
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TScreenPace::TScreenPace(QWidget* widget) : QObject(widget), widget_(widget) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Copy(); });
}

void TScreenPace::Request() {
  if (timer_.isActive()) return;
  const qint64 since = last_.isValid() ? last_.elapsed() : Interval;
  timer_.start(since >= Interval ? 0 : static_cast<int>(Interval - since));
}

void TScreenPace::Hold() {
  if (!held_) {
    held_ = true;
    widget_->setUpdatesEnabled(false);
  }
  Request();
}

TScreenPace* TScreenPace::Of(QWidget* widget) {
  if (auto* pace = widget->findChild<TScreenPace*>(QString(), Qt::FindDirectChildrenOnly)) return pace;
  return new TScreenPace(widget);
}

void TScreenPace::Copy() {
  last_.start();
  if (held_) {
    held_ = false;
    widget_->setUpdatesEnabled(true);  // which repaints it whole
  } else {
    widget_->update();
  }
}

void Place(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(left, top, width, height);
}

void SetColours(QWidget* w, QRgb background, QRgb text) {
  QPalette p = w->palette();
  // An edit field's background is its base; a check box keeps its white box.
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
    p.setColor(QPalette::Base, QColor::fromRgb(background));
  p.setColor(QPalette::Window, QColor::fromRgb(background));
  p.setColor(QPalette::Button, QColor::fromRgb(background));
  w->setPalette(p);
  w->setAutoFillBackground(true);
  SetTextColour(w, text);
}

void SetTextColour(QWidget* w, QRgb text) {
  QPalette p = w->palette();
  // A check box's mark and a radio button's dot are drawn in the text colour: they keep
  // the window's own, and the colour goes to the caption alone (a white mark would
  // vanish in its white box).
  const bool indicator = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
  // A disabled control keeps the greyed text of the disabled look.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
      if (!(indicator && role == QPalette::Text)) p.setColor(group, role, QColor::fromRgb(text));
  w->setPalette(p);
}

namespace {

QFont Face(const QStringList& families, int pixelHeight, bool bold) {
  QFont f;
  f.setFamilies(families);
  f.setPixelSize(pixelHeight);
  f.setBold(bold);
  return f;
}

}  // namespace

QFont WindowFont() {
  return Face({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans Narrow",
               "DejaVu Sans Condensed", "DejaVu Sans"},
              11, false);
}

QFont SerifFont(int pixelHeight, bool bold) {
  return Face({"Times New Roman", "Liberation Serif", "DejaVu Serif Condensed", "DejaVu Serif"},
              pixelHeight, bold);
}

QFont SansFont(int pixelHeight, bool bold) {
  return Face({"Arial", "Liberation Sans", "DejaVu Sans Condensed", "DejaVu Sans"}, pixelHeight,
              bold);
}

// --- keyboard movement ---------------------------------------------------------------

namespace {

std::map<const QWidget*, std::vector<QWidget*>>& ArrowOrders() {
  static std::map<const QWidget*, std::vector<QWidget*>> orders;
  return orders;
}

bool IsArrow(QKeyEvent* e, bool& forward) {
  if (e->modifiers() & ~Qt::KeypadModifier) return false;
  switch (e->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
      forward = true;
      return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
      forward = false;
      return true;
    default:
      return false;
  }
}

// Arrow keys for the controls that do not use them; true when the key was used. An
// arrow that reaches a container from a control inside it (an edit field's Up) is that
// control's, which keeps it: no move.
bool ArrowKey(QWidget* control, QKeyEvent* e) {
  bool forward;
  if (!control->hasFocus() || !IsArrow(e, forward)) return false;
  MoveFocusByArrow(control, forward);
  e->accept();
  return true;
}

}  // namespace

void SetArrowOrder(QWidget* container, const std::vector<QWidget*>& tabOrder) {
  ArrowOrders()[container] = tabOrder;
  QObject::connect(container, &QObject::destroyed,
                   [container] { ArrowOrders().erase(container); });
}

bool MoveFocusByArrow(QWidget* from, bool forward) {
  auto found = ArrowOrders().find(from->parentWidget());
  if (found == ArrowOrders().end()) return false;
  const std::vector<QWidget*>& order = found->second;
  int n = static_cast<int>(order.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (order[i] == from) at = i;
  if (at < 0) return false;
  for (int step = 1; step < n; ++step) {
    QWidget* next = order[((at + (forward ? step : -step)) % n + n) % n];
    if (!next->isVisible() || !next->isEnabled()) continue;
    next->setFocus(Qt::OtherFocusReason);
    if (auto* radio = qobject_cast<QRadioButton*>(next)) radio->setChecked(true);
    return true;
  }
  return false;
}

bool IsWindowShortcut(QWidget* control, QKeyEvent* e) {
  if (e->key() == Qt::Key_unknown || e->key() == 0) return false;
  // The keypad's keys are the same keys, as the shortcuts themselves take them.
  const QKeySequence pressed(e->keyCombination());
  const QKeySequence plain(QKeyCombination(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key())));
  const QList<QAction*> actions = control->window()->findChildren<QAction*>();
  for (QAction* action : actions)
    for (const QKeySequence& s : action->shortcuts())
      if (s.matches(pressed) == QKeySequence::ExactMatch || s.matches(plain) == QKeySequence::ExactMatch)
        return true;
  return false;
}

// --- containers and drawn controls ---------------------------------------------------

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
}

void TPanel::keyPressEvent(QKeyEvent* e) {
  if (!ArrowKey(this, e)) QFrame::keyPressEvent(e);
}

namespace {

// A frame's caption stands 8 pixels in from its left edge, where the designs expect it
// (the "Colours" frame lies 4 pixels left of its page and still shows its caption
// whole); Qt's styles put it at the edge itself.
class TFrameStyle : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                       SubControl part, const QWidget* widget) const override {
    QRect r = QProxyStyle::subControlRect(control, option, part, widget);
    if (control == CC_GroupBox && part == SC_GroupBoxLabel && r.left() < CaptionIndent)
      r.moveLeft(CaptionIndent);
    return r;
  }

 private:
  static constexpr int CaptionIndent = 8;
};

QStyle* FrameStyle() {
  static QPointer<TFrameStyle> style;
  if (!style) {
    style = new TFrameStyle;
    style->setParent(qApp);  // goes with the application
  }
  return style;
}

}  // namespace

TGroupBox::TGroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
  setFocusPolicy(Qt::NoFocus);
  setStyle(FrameStyle());
}

void TGroupBox::keyPressEvent(QKeyEvent* e) {
  if (!ArrowKey(this, e)) QGroupBox::keyPressEvent(e);
}

TLabel::TLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  setFocusPolicy(Qt::NoFocus);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* e) {
  QLabel::mouseDoubleClickEvent(e);
  if (OnDblClick) OnDblClick();
}

TShape::TShape(QRgb brush, QWidget* parent) : QWidget(parent), brush_(brush) {}

void TShape::SetBrush(QRgb colour) {
  brush_ = colour;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  int d = qMin(width(), height()) - 1;
  QRectF circle((width() - 1 - d) / 2.0, (height() - 1 - d) / 2.0, d, d);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor::fromRgb(brush_));
  p.drawEllipse(circle);
}

TSpeedButton::TSpeedButton(const QString& caption, QWidget* parent) : QToolButton(parent) {
  setText(caption);
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
}

// --- buttons ---------------------------------------------------------------------------

namespace {

QIcon MakeGlyph(TBitBtnKind kind) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (kind == TBitBtnKind::OK) {
    p.setPen(QPen(QColor::fromRgb(clr::Green), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.5, 12.5);
    tick.lineTo(13.5, 3.5);
    p.drawPath(tick);
  } else {
    p.setPen(QPen(QColor::fromRgb(clr::Red), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
  }
  return QIcon(pm);
}

// Each kind's glyph is made once for the application: Qt's icon cache keeps the
// pixmaps of every icon it has drawn, so a glyph made afresh at each change of kind
// (every Go and Stop) would grow the memory with every run.
class TGlyphs : public QObject {
 public:
  const QIcon OK = MakeGlyph(TBitBtnKind::OK), Cancel = MakeGlyph(TBitBtnKind::Cancel);
};

const QIcon& Glyph(TBitBtnKind kind) {
  static QPointer<TGlyphs> glyphs;
  if (!glyphs) {
    glyphs = new TGlyphs;
    glyphs->setParent(qApp);  // goes with the application
  }
  return kind == TBitBtnKind::OK ? glyphs->OK : glyphs->Cancel;
}

const char* const WantsDialogKeysProperty = "tolvoWantsDialogKeys";

}  // namespace

TBitBtn::TBitBtn(TBitBtnKind kind, QWidget* parent) : QPushButton(parent), kind_(kind) {
  setAutoDefault(false);
  setFocusPolicy(Qt::StrongFocus);
  SetKind(kind);
}

void TBitBtn::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  setIcon(Glyph(kind));
  setText(kind == TBitBtnKind::OK ? "OK" : "Cancel");
}

void TBitBtn::keyPressEvent(QKeyEvent* e) {
  if (!ArrowKey(this, e)) QPushButton::keyPressEvent(e);
}

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setFocusPolicy(Qt::StrongFocus);
}

void TButton::keyPressEvent(QKeyEvent* e) {
  if (!ArrowKey(this, e)) QPushButton::keyPressEvent(e);
}

void SetWantsDialogKeys(QWidget* control) { control->setProperty(WantsDialogKeysProperty, true); }

bool HandleDialogKey(QWidget* window, QKeyEvent* e) {
  if (e->modifiers() & ~Qt::KeypadModifier) return false;
  TBitBtnKind kind;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    kind = TBitBtnKind::OK;
  else if (e->key() == Qt::Key_Escape)
    kind = TBitBtnKind::Cancel;
  else
    return false;
  QWidget* focused = QApplication::focusWidget();
  if (focused && focused->property(WantsDialogKeysProperty).toBool()) return false;
  const QList<TBitBtn*> buttons = window->findChildren<TBitBtn*>();
  for (TBitBtn* b : buttons) {
    if (b->Kind() != kind || !b->isVisible() || !b->isEnabled()) continue;
    b->click();
    return true;
  }
  return false;
}

TRadioButton::TRadioButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {
  setAutoFillBackground(true);
  setFocusPolicy(Qt::ClickFocus);
  // Qt's own exclusivity spans every descendant of the parent; ours is by container.
  setAutoExclusive(false);
  connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
    setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    if (!checked || !parentWidget()) return;
    const auto siblings = parentWidget()->findChildren<TRadioButton*>(Qt::FindDirectChildrenOnly);
    for (TRadioButton* other : siblings)
      if (other != this && other->isChecked()) other->setChecked(false);
  });
}

void TRadioButton::nextCheckState() {
  if (!isChecked()) setChecked(true);  // a click never unchecks
}

bool TRadioButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void TRadioButton::keyPressEvent(QKeyEvent* e) {
  if (!ArrowKey(this, e)) QRadioButton::keyPressEvent(e);
}

TCheckBox::TCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
}

bool TCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void TCheckBox::keyPressEvent(QKeyEvent* e) {
  if (!ArrowKey(this, e)) QCheckBox::keyPressEvent(e);
}

// --- edit fields -------------------------------------------------------------------------

// An edit control gives up the keys it would otherwise keep (Ctrl+Left and the like)
// where they are a menu item's shortcut.
bool YieldToWindowShortcut(QWidget* control, QEvent* e) {
  if (e->type() != QEvent::ShortcutOverride || !IsWindowShortcut(control, static_cast<QKeyEvent*>(e)))
    return false;
  e->ignore();
  return true;
}

// Leaving a control for another control of the same window, not for another window
// nor for the menu bar, which takes the focus while Alt is pressed alone.
bool LeavesForControl(QFocusEvent* e) {
  return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason &&
         e->reason() != Qt::MenuBarFocusReason;
}

namespace {

bool ProducesCharacter(QKeyEvent* e) {
  if (e->text().isEmpty()) return false;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
      return false;
    default:
      return true;
  }
}

}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) { setFocusPolicy(Qt::StrongFocus); }

std::string TEdit::Text() const { return ToLocal(text()); }

void TEdit::SetText(const std::string& text) {
  setText(FromLocal(text));
  setCursorPosition(0);
}

bool TEdit::event(QEvent* e) {
  return YieldToWindowShortcut(this, e) || QLineEdit::event(e);
}

QString TEdit::Filtered(const QString& typed) {
  std::string bytes = ToLocal(typed);
  char key = bytes.empty() ? '\0' : bytes[0];
  const char original = key;
  OnKeyPress(key);
  if (key == 27) return QString();
  return key == original ? typed : FromLocal(std::string(1, key));
}

void TEdit::keyPressEvent(QKeyEvent* e) {
  if (!OnKeyPress || !ProducesCharacter(e)) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  const QString text = Filtered(e->text());
  if (text == e->text()) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  if (!text.isEmpty()) insert(text);
  e->accept();
}

void TEdit::inputMethodEvent(QInputMethodEvent* e) {
  // A character an input method commits (after a dead key, say) is typed as well.
  if (!OnKeyPress || e->commitString().isEmpty()) {
    QLineEdit::inputMethodEvent(e);
    return;
  }
  QString passed;
  const QString committed = e->commitString();
  for (qsizetype i = 0; i < committed.size(); ++i) {
    const qsizetype length = committed[i].isHighSurrogate() && i + 1 < committed.size() ? 2 : 1;
    passed += Filtered(committed.mid(i, length));
    i += length - 1;
  }
  QInputMethodEvent filtered(e->preeditString(), e->attributes());
  filtered.setCommitString(passed, e->replacementStart(), e->replacementLength());
  QLineEdit::inputMethodEvent(&filtered);
  e->accept();
}

void TEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (OnExit && LeavesForControl(e)) OnExit();
}

// --- drawing surface ---------------------------------------------------------------------------

TCanvasArea::TCanvasArea(QWidget* parent) : QWidget(parent), pace_(new TScreenPace(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void TCanvasArea::FillRect(int left, int top, int right, int bottom, QRgb colour) {
  if (right > Picture.width() || bottom > Picture.height()) {
    QImage grown(qMax(right, Picture.width()), qMax(bottom, Picture.height()),
                 QImage::Format_RGB32);
    grown.fill(palette().color(QPalette::Window));
    QPainter p(&grown);
    p.drawImage(0, 0, Picture);
    p.end();
    Picture = grown;
  }
  QPainter p(&Picture);
  p.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), QColor::fromRgb(colour));
  p.end();
  pace_->Request();
}

void TCanvasArea::SetPixel(int x, int y, QRgb colour) {
  if (x < 0 || y < 0 || x >= Picture.width() || y >= Picture.height()) return;
  Picture.setPixel(x, y, colour);
  pace_->Request();
}

void TCanvasArea::Line(int x1, int y1, int x2, int y2, QRgb colour) {
  if (Picture.isNull()) return;
  QPainter p(&Picture);
  p.setPen(QPen(QColor::fromRgb(colour), 0));
  p.drawLine(x1, y1, x2, y2);
  p.end();
  pace_->Request();
}

void TCanvasArea::TextOut(int x, int y, const QString& text, QRgb colour, QRgb background) {
  if (Picture.isNull()) return;
  QPainter p(&Picture);
  QFont font = WindowFont();
  font.setStyleStrategy(QFont::NoAntialias);  // pure colours on the black box
  p.setFont(font);
  QFontMetrics fm(p.font());
  const int w = fm.horizontalAdvance(text), h = fm.height();
  // A box wholly outside the area shows nothing; skipping it also keeps the box's
  // corners inside the integer range for a point far out of the view.
  if (x >= Picture.width() || y >= Picture.height() || int64_t{x} + w <= 0 || int64_t{y} + h <= 0)
    return;
  p.fillRect(QRect(x, y, w, h), QColor::fromRgb(background));
  p.setPen(QColor::fromRgb(colour));
  p.drawText(x, y + fm.ascent(), text);
  p.end();
  pace_->Request();
}

void TCanvasArea::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  QRect r = e->rect();
  if (r.right() >= Picture.width() || r.bottom() >= Picture.height())
    p.fillRect(r, palette().color(QPalette::Window));
  p.drawImage(r.topLeft(), Picture, r);
}

void TCanvasArea::mousePressEvent(QMouseEvent* e) {
  QPoint at = mapToParent(e->position().toPoint());
  if (OnMouseDown) OnMouseDown(e->button(), at.x(), at.y());
}

void TCanvasArea::mouseReleaseEvent(QMouseEvent* e) {
  QPoint at = mapToParent(e->position().toPoint());
  if (OnMouseUp) OnMouseUp(e->button(), at.x(), at.y());
}
