// One instance of a style of the program's own for every control that uses it, made at
// the first use; it goes with the application.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QStyle>

template <class Style>
QStyle* SharedStyle() {
  static QPointer<Style> style;
  if (!style) {
    style = new Style;
    style->setParent(qApp);
  }
  return style;
}
