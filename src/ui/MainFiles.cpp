// The file commands of the main window and the comment memo's save question.
#include "ui/Main.h"

void TMainForm::New1Click() {}
void TMainForm::Open1Click() {}
void TMainForm::Save1Click() {}
void TMainForm::Saveas1Click() {}
void TMainForm::Exit1Click() {}
void TMainForm::Daons1Click() {}
void TMainForm::Spiral1Click() {}
void TMainForm::CommentChange() {}
void TMainForm::CommentExit() {}
