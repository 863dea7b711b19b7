// A page control: pages behind tabs. Its tab row is as high as the window's face needs,
// and the focus frame of the tab in front frames the whole caption.
#pragma once

#include <QTabWidget>

class TPageControl : public QTabWidget {
 public:
  explicit TPageControl(QWidget* parent);
};
