/*
 * Draws the About box's two pictures and builds the box around them. FlamePixmap and
 * ProgramIconPixmap each paint on a transparent square canvas, in a 32-unit grid scaled to the
 * requested size. ProgramIcon gathers the ball picture at four sizes into one QIcon. TAboutBox
 * places a bevelled panel holding both pictures plus the name and version at fixed pixel
 * positions. OK ends the box with result 1, and the box recentres itself each time it is shown.
 */
#include "ui/About.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>

#include "platform/qt/Placement.h"
#include "platform/qt/Toolkit.h"

// Starts null; nothing in this file assigns it.
TAboutBox* AboutBox = nullptr;

namespace {

// A panel with a lowered outer and a raised inner bevel, one pixel each.
class TBevelPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Paints only the two one-pixel rings and leaves the interior to the widget's background. The
  // outer ring is dark at top-left and light at bottom-right, so it looks lowered; the inner ring,
  // inset by one pixel, swaps the colours and looks raised.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    Edge(p, rect(), dark, light);                              // lowered
    Edge(p, rect().adjusted(1, 1, -1, -1), light, dark);       // raised
  }

 private:
  // Draws on the rect's own corner pixels. QRect's right() and bottom() are left+width-1 and
  // top+height-1, so a 329×169 panel gets its far edges at x=328 and y=168, inside the widget.
  static void Edge(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
};

// The transparent fill is needed because a new QPixmap's contents are undefined; any area no shape
// covers stays see-through.
QPixmap Canvas(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

}  // namespace

QPixmap FlamePixmap(int size) {
  QPixmap pixmap = Canvas(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The shapes are laid out on a 32×32 grid, and this scale maps that grid onto the pixmap. For
  // example, size 16 halves every coordinate, so the ground strip starts at y=12.
  p.scale(size / 32.0, size / 32.0);
  p.setPen(Qt::NoPen);
  // Green ground with a darker hem.
  p.setBrush(QColor(0, 128, 0));
  p.drawRect(QRectF(0, 24, 32, 8));
  p.setBrush(QColor(0, 200, 0));
  p.drawRect(QRectF(0, 24, 32, 2));
  // The flame: an outer red-orange tongue with a yellow core.
  QPainterPath outer;
  outer.moveTo(16, 1);
  outer.cubicTo(22, 8, 27, 14, 25, 20);
  outer.cubicTo(24, 24, 20, 26, 16, 26);
  outer.cubicTo(12, 26, 8, 24, 7, 20);
  outer.cubicTo(6, 15, 11, 12, 12, 7);
  // The last curve returns to the tip at (16,1), closing the tongue's outline.
  outer.cubicTo(14, 10, 15, 12, 16, 1);
  QLinearGradient heat(16, 1, 16, 26);
  heat.setColorAt(0, QColor(255, 60, 0));
  heat.setColorAt(1, QColor(255, 140, 0));
  p.setBrush(heat);
  p.drawPath(outer);
  QPainterPath core;
  core.moveTo(16, 11);
  core.cubicTo(19, 15, 21, 19, 19, 22);
  core.cubicTo(18, 24, 14, 24, 13, 22);
  core.cubicTo(11, 19, 14, 16, 16, 11);
  p.setBrush(QColor(255, 230, 40));
  p.drawPath(core);
  return pixmap;
}

QPixmap ProgramIconPixmap(int size) {
  struct Ball {
    qreal x, y;
    QColor colour;
  };
  static const Ball balls[] = {
      {8, 8, QColor(255, 0, 0)},    {24, 7, QColor(0, 0, 255)},   {16, 16, QColor(0, 200, 0)},
      {7, 25, QColor(255, 0, 255)}, {25, 24, QColor(0, 200, 255)},
  };
  // Each pair names two indices into balls that are joined by a bar. For example, {2,4} joins the
  // green ball at (16,16) to the cyan one at (25,24).
  static const int bars[][2] = {{0, 1}, {0, 2}, {1, 2}, {2, 3}, {2, 4}, {3, 4}, {1, 4}};
  QPixmap pixmap = Canvas(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  p.setPen(QPen(QColor(255, 255, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
  // Bars are drawn before the balls so that each ball covers the rounded ends of its bars.
  for (const auto& bar : bars)
    p.drawLine(QPointF(balls[bar[0]].x, balls[bar[0]].y), QPointF(balls[bar[1]].x, balls[bar[1]].y));
  p.setPen(Qt::NoPen);
  for (const Ball& ball : balls) {
    // The highlight centre sits 1.5 units up and left of the ball's centre, giving light from the
    // top-left. The gradient's radius of 5 is just beyond the ball's radius of 4.5.
    QRadialGradient shine(ball.x - 1.5, ball.y - 1.5, 5);
    shine.setColorAt(0, Qt::white);
    shine.setColorAt(0.35, ball.colour);
    shine.setColorAt(1, ball.colour.darker(160));
    p.setBrush(shine);
    p.drawEllipse(QPointF(ball.x, ball.y), 4.5, 4.5);
  }
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  // Supplies four exact sizes so Qt can pick a matching pixmap instead of scaling one.
  for (int size : {16, 32, 48, 64}) icon.addPixmap(ProgramIconPixmap(size));
  return icon;
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(WindowFont());
  setFixedSize(343, 222);

  Panel1 = new TBevelPanel(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(8, 8, 329, 169);

  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  Image1->setGeometry(16, 16, 33, 33);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setPixmap(FlamePixmap(32));

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setObjectName("ProgramIcon");
  ProgramIcon->setGeometry(280, 16, 33, 33);
  // Stretches the 32-pixel picture to fill the 33-pixel label.
  ProgramIcon->setScaledContents(true);
  ProgramIcon->setPixmap(ProgramIconPixmap(32));

  ProductName = new QLabel("Tolvo", Panel1);
  ProductName->setObjectName("ProductName");
  QFont serif = SerifFont(24, false);
  // Puts this family first, with SerifFont's own families kept as fallbacks.
  serif.setFamilies(QStringList{"MS Serif"} + serif.families());
  ProductName->setFont(serif);
  SetTextColour(ProductName, clr::Red);
  ProductName->move(131, 16);
  // Called after the font is set, so the label is sized for the 24-point text.
  ProductName->adjustSize();

  Version = new QLabel("Version 1.1", Panel1);
  Version->setObjectName("Version");
  Version->move(136, 48);
  Version->adjustSize();

  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setGeometry(135, 188, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, [this] { done(1); });
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;  // no cancel button: Escape is swallowed
  QDialog::keyPressEvent(event);
}

void TAboutBox::showEvent(QShowEvent* event) {
  CentreOnScreen(this);  // at every showing
  QDialog::showEvent(event);
}
