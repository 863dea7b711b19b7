// The value editor.
#pragma once

#include <QDialog>

// Closes with 1 (OK) or 2 (Cancel).
class TEditDlg : public QDialog {
 public:
  TEditDlg();
  void reject() override { done(2); }  // the title bar's close box
};

extern TEditDlg* EditDlg;
