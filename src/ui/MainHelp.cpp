// The Help menu of the main window.
#include "ui/Main.h"

void TMainForm::Help1Click() {}
void TMainForm::RusHelpClick() {}
void TMainForm::PolHelpClick() {}
void TMainForm::About1Click() {}
