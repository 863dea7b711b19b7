// The About box.
#pragma once

#include <QDialog>

class TAboutBox : public QDialog {
 public:
  TAboutBox() = default;
};

extern TAboutBox* AboutBox;
