#include "platform/qt/Menus.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOption>

#include "platform/qt/SharedStyle.h"

namespace {

// A check item's indicator: a check mark in the item's text colour while checked, no
// box around it.
class TMenuStyle : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_IndicatorCheckBox || !qobject_cast<const QMenu*>(widget)) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    if (!(option->state & State_On)) return;
    const QPalette::ColorGroup group = option->state & State_Enabled ? QPalette::Active : QPalette::Disabled;
    const QColor colour =
        option->palette.color(group, option->state & State_Selected ? QPalette::HighlightedText : QPalette::Text);
    const QRectF r = option->rect;
    QPainterPath mark;
    mark.moveTo(r.left() + 0.2 * r.width(), r.top() + 0.52 * r.height());
    mark.lineTo(r.left() + 0.42 * r.width(), r.top() + 0.74 * r.height());
    mark.lineTo(r.left() + 0.8 * r.width(), r.top() + 0.26 * r.height());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(mark);
    painter->restore();
  }
};

}  // namespace

void SetMenuLook(QMenuBar* bar) {
  // A drop-down menu is a window of its own: it takes no face from the bar unless told.
  const QList<QMenu*> menus = bar->findChildren<QMenu*>();
  for (QMenu* menu : menus) {
    menu->setFont(bar->font());
    menu->setStyle(SharedStyle<TMenuStyle>());
  }
}
