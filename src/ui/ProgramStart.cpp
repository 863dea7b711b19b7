#include "ui/ProgramStart.h"

#include <QApplication>

#include "edition/Edition.h"
#include "editor/Edit.h"
#include "platform/Conversions.h"
#include "platform/qt/Dialogs.h"
#include "ui/About.h"
#include "ui/Main.h"

int ProgramStart(int argc, char** argv) {
  // The application object sets the C library's locale; the decimal separator is read
  // from it once.
  QApplication app(argc, argv);
  InitDecimalSeparator();
  SetApplicationTitle(Edition::ApplicationTitle);
  // The main window first: its creation handler runs while the other two do not exist.
  new TMainForm();
  EditDlg = new TEditDlg();
  AboutBox = new TAboutBox();
  MainForm->show();
  // The program's first window takes the keyboard, which no one gives it where no
  // window manager runs.
  MainForm->activateWindow();
  return app.exec();
}
