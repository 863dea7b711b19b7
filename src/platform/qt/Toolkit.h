// The toolkit glue over Qt: the few control behaviours the windows rely on that Qt's
// widgets do not give as they are (whole-area clicks on radio buttons, tab stops that
// follow the checked state, arrow-key movement within a container, default and cancel
// buttons, a key filter that sees each character before an edit field inserts it,
// exit events, a drawing surface that keeps its picture between repaints); the string
// grid and the memo have their own files.
#pragma once

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/LocalText.h"
#include "platform/qt/Memo.h"
#include "platform/qt/StringGrid.h"

class QFocusEvent;
class QKeyEvent;

// Handle the pending messages once: input, repaints, timer ticks. A run calls it after
// every step, so during it the windows are copied to the screen at the display's pace:
// a window's repaint that comes within 10 ms of the last copy waits until that time is
// over, and then shows the window as it is then.
void ProcessMessages();

// The copies of a widget to the screen at the display's pace, for a content that may
// change thousands of times a second during a run: at most one copy every 10 ms. A
// change asks for a copy at the next message round, or 10 ms after the last copy where
// that is later, and the copy shows the widget as it is then; so its last state always
// reaches the screen, also when the run stops or waits in a dialog. Lives as long as
// its widget.
class TScreenPace : public QObject {
 public:
  static constexpr int Interval = 10;  // ms
  explicit TScreenPace(QWidget* widget);
  // The widget changed and leaves the copy to the pace.
  void Request();
  // The widget is about to change, and asks for its own repaints while it does: they
  // are held until the copy.
  void Hold();
  // The pace of a widget, made at its first use.
  static TScreenPace* Of(QWidget* widget);

 private:
  void Copy();
  QWidget* widget_;
  QElapsedTimer last_;  // since the last copy
  QTimer timer_;
  bool held_ = false;
};

// Named colours of the windows.
namespace clr {
constexpr QRgb Black = 0xFF000000, White = 0xFFFFFFFF, Red = 0xFFFF0000, Lime = 0xFF00FF00,
               Yellow = 0xFFFFFF00, Maroon = 0xFF800000, Green = 0xFF008000, Blue = 0xFF0000FF,
               Navy = 0xFF000080, Silver = 0xFFC0C0C0;
}

// A control's place in its container's client area, as the window designs give it.
void Place(QWidget* w, int left, int top, int width, int height);
// Background and text colours of a control.
void SetColours(QWidget* w, QRgb background, QRgb text);
void SetTextColour(QWidget* w, QRgb text);

// The nearest free faces for the named fonts of the designs (pixel heights).
QFont WindowFont();                      // "MS Sans Serif", 8 points
QFont SerifFont(int pixelHeight, bool bold);  // "Times New Roman", "MS Serif"
QFont SansFont(int pixelHeight, bool bold);   // "Arial"

// Arrow keys on a control that does not use them move the focus to the next (Right,
// Down) or previous (Left, Up) focusable control of the same container in tab order,
// wrapping around; a radio button reached that way becomes checked. The container
// lists its controls in tab order with SetArrowOrder.
void SetArrowOrder(QWidget* container, const std::vector<QWidget*>& tabOrder);
bool MoveFocusByArrow(QWidget* from, bool forward);

class TPanel : public QFrame {
 public:
  explicit TPanel(QWidget* parent);  // raised edge, no caption

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

// Whether a key is the shortcut of one of the window's menu items: the shortcuts are
// checked before the focused control sees the key, also those that an edit field
// would otherwise keep for itself (Ctrl+Left and the like).
bool IsWindowShortcut(QWidget* control, QKeyEvent* e);
// An edit control's shortcut override: true, and the key left to the window, where the
// key is one of the window's shortcuts.
bool YieldToWindowShortcut(QWidget* control, QEvent* e);
// Whether a focus loss moves the focus to another control of the same window (not to
// another window, a popup or the menu bar): the controls' exit events.
bool LeavesForControl(QFocusEvent* e);

class TGroupBox : public QGroupBox {  // a frame behind a set of controls
 public:
  TGroupBox(const QString& caption, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

class TLabel : public QLabel {
 public:
  TLabel(const QString& caption, QWidget* parent);
  std::function<void()> OnDblClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// A round lamp: an ellipse filled with the brush colour, black outline.
class TShape : public QWidget {
 public:
  TShape(QRgb brush, QWidget* parent);
  void SetBrush(QRgb colour);
  QRgb Brush() const { return brush_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QRgb brush_;
};

// A speed button: drawn on its container, never takes the focus.
class TSpeedButton : public QToolButton {
 public:
  TSpeedButton(const QString& caption, QWidget* parent);
};

// A bitmap button of the OK kind is its window's default button (Enter), of the
// Cancel kind its cancel button (Escape). Setting the kind sets the kind's glyph and
// default caption.
enum class TBitBtnKind { OK, Cancel };
class TBitBtn : public QPushButton {
 public:
  TBitBtn(TBitBtnKind kind, QWidget* parent);
  void SetKind(TBitBtnKind kind);
  TBitBtnKind Kind() const { return kind_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;  // arrows move the focus

 private:
  TBitBtnKind kind_;
};

// A push button. In a dialog, Enter presses it while it has the focus, and the dialog's
// default button otherwise; the arrow keys move the focus as on a bitmap button.
class TButton : public QPushButton {
 public:
  TButton(const QString& caption, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

// Enter and Escape for a window that has a default or a cancel button: presses the
// enabled, visible bitmap button of the matching kind among the window's controls.
// A control marked with SetWantsDialogKeys keeps both keys. True when a button was
// pressed.
bool HandleDialogKey(QWidget* window, QKeyEvent* e);
void SetWantsDialogKeys(QWidget* control);

// A radio button checked by a click anywhere in its area; it has a tab stop only while
// it is checked.
class TRadioButton : public QRadioButton {
 public:
  TRadioButton(const QString& caption, QWidget* parent);

 protected:
  bool hitButton(const QPoint& pos) const override;
  void keyPressEvent(QKeyEvent* e) override;
  void nextCheckState() override;
};

class TCheckBox : public QCheckBox {  // toggled by a click anywhere in its area
 public:
  TCheckBox(const QString& caption, QWidget* parent);

 protected:
  bool hitButton(const QPoint& pos) const override;
  void keyPressEvent(QKeyEvent* e) override;
};

// An edit field. OnKeyPress sees each character that typing produces before the field
// inserts it (8-bit code of the locale) and may change it; the Escape character (27)
// inserts nothing. OnExit runs when the focus moves to another control of the window.
class TEdit : public QLineEdit {
 public:
  explicit TEdit(QWidget* parent);
  std::string Text() const;
  void SetText(const std::string& text);  // raises no exit event
  std::function<void(char& key)> OnKeyPress;
  std::function<void()> OnExit;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  // The text a typed character inserts after OnKeyPress: empty when refused.
  QString Filtered(const QString& typed);
};

// The drawing surface of a window: a picture that the drawing routines paint into at
// any moment; each change asks for a copy at the display's pace (TScreenPace), and the
// widget's paint event only copies the picture to the screen. The picture's pixel
// (x, y) lies at the widget's (x, y).
class TCanvasArea : public QWidget {
 public:
  explicit TCanvasArea(QWidget* parent);
  QImage Picture;
  // Fills [left, right) × [top, bottom) and grows the picture to cover it.
  void FillRect(int left, int top, int right, int bottom, QRgb colour);
  void SetPixel(int x, int y, QRgb colour);
  void Line(int x1, int y1, int x2, int y2, QRgb colour);
  // Text with its top-left corner at (x, y) on an opaque background.
  void TextOut(int x, int y, const QString& text, QRgb colour, QRgb background);
  std::function<void(Qt::MouseButton, int x, int y)> OnMouseDown, OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  TScreenPace* pace_;
};
