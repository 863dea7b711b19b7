#include "platform/qt/PageControl.h"

#include <QProxyStyle>
#include <QStyleOptionTab>
#include <QTabBar>

#include "platform/qt/SharedStyle.h"

namespace {

// A tab: its caption with room around it for the focus frame, which lies one pixel
// outside the caption's box left and right and just above and below it.
class TTabStyle : public QProxyStyle {
 public:
  static constexpr int FrameGapX = 2, FrameGapY = 1;  // from the caption's box to the frame's line
  static constexpr int PadX = 6, PadY = 3;            // from the caption's box to the tab's edge

  // The tab bar gives a tab its caption's size and these spaces; the style adds nothing.
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace) return 2 * PadX;
    if (metric == PM_TabBarTabVSpace) return 2 * PadY;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    return type == CT_TabBarTab ? size : QProxyStyle::sizeFromContents(type, option, size, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (element != CE_TabBarTabLabel || !tab || !(tab->state & State_HasFocus)) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    QStyleOptionTab plain(*tab);
    plain.state &= ~State_HasFocus;
    QProxyStyle::drawControl(element, &plain, painter, widget);
    // The caption is drawn centred in the tab's text area.
    const QRect area = subElementRect(SE_TabBarTabText, &plain, widget);
    const QRect caption = alignedRect(tab->direction, Qt::AlignCenter,
                                      tab->fontMetrics.size(Qt::TextShowMnemonic, tab->text), area);
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(*tab);
    focus.rect = caption.adjusted(-FrameGapX, -FrameGapY, FrameGapX, FrameGapY);
    proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
  }
};

}  // namespace

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
  tabBar()->setStyle(SharedStyle<TTabStyle>());
  // A click on a tab takes the focus, as a click on any other control with a tab stop.
  tabBar()->setFocusPolicy(Qt::StrongFocus);
}
