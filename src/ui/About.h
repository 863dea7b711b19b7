// The About box: product name and version. OK closes it with 1, the close box with 2
// (Cancel); Escape does nothing.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QPixmap>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  void reject() override { done(2); }  // the close box: Cancel

  QWidget* Panel1;
  QLabel* Image1;
  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  QPushButton* OKButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // Escape does nothing here
  void showEvent(QShowEvent* event) override;
};

extern TAboutBox* AboutBox;

// The program's icon, a cluster of coloured balls joined by yellow bars; also the
// main window's icon.
QIcon ProgramIcon();
// The pictures themselves, size × size pixels.
QPixmap ProgramIconPixmap(int size);
QPixmap FlamePixmap(int size);
