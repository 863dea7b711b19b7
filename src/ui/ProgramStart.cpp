#include "ui/ProgramStart.h"

#include <QApplication>
#include <QMainWindow>

#include "edition/Edition.h"

int ProgramStart(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(Edition::ApplicationTitle);
  QMainWindow window;
  window.setWindowTitle(Edition::ApplicationTitle);
  window.show();
  return app.exec();
}
