// The editor's own pictures, drawn in the 16 colours of the design: the dialog's icon
// and the check mark of "&Yes".
#include <QPainter>
#include <QPainterPath>

#include "editor/Edit.h"

QPixmap EditorIconPixmap() {
  // Four spheres of a tetrahedron seen from above, joined by yellow bars, on blue.
  QPixmap pixmap(32, 32);
  pixmap.fill(QColor::fromRgb(clr::Blue));
  QPainter p(&pixmap);
  const QPoint spheres[] = {{8, 8}, {24, 9}, {16, 24}, {17, 15}};
  p.setPen(QPen(QColor::fromRgb(clr::Yellow), 2));
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) p.drawLine(spheres[i], spheres[j]);
  for (const QPoint& c : spheres) {
    p.setPen(QColor::fromRgb(clr::Maroon));
    p.setBrush(QColor::fromRgb(clr::Red));
    p.drawEllipse(c, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(clr::White));
    p.drawRect(c.x() - 2, c.y() - 2, 2, 2);  // the highlight
  }
  return pixmap;
}

namespace {

QPainterPath CheckMark() {
  QPainterPath mark;
  mark.moveTo(1, 8);
  mark.lineTo(4, 5);
  mark.lineTo(7, 8);
  mark.lineTo(12, 3);
  mark.lineTo(15, 6);
  mark.lineTo(7, 14);
  mark.closeSubpath();
  return mark;
}

QPixmap Glyph(bool enabled) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  if (enabled) {
    p.setPen(QColor::fromRgb(clr::Green));
    p.setBrush(QColor::fromRgb(clr::Green));
  } else {
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::NoBrush);
  }
  p.drawPath(CheckMark());
  return pixmap;
}

}  // namespace

QIcon SubmitGlyph() {
  QIcon icon;
  icon.addPixmap(Glyph(true), QIcon::Normal);
  icon.addPixmap(Glyph(false), QIcon::Disabled);
  return icon;
}
