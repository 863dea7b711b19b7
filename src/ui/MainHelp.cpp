// The Help menu of the main window.
#include "ui/Main.h"

#include "edition/Edition.h"
#include "platform/qt/Help.h"
#include "ui/About.h"

namespace {

void ShowHelpContents(const char* helpFile) {
  SetHelpFile(helpFile);
  HelpCommand(HELP_CONTENTS, 0);
}

}  // namespace

void TMainForm::Help1Click() {
  if (!Edition::EnglishHelp) return;  // the edition has no English help
  ShowHelpContents("HlpEPESuk.HLP");
}

void TMainForm::RusHelpClick() { ShowHelpContents("HlpEPESru.HLP"); }

void TMainForm::PolHelpClick() { ShowHelpContents("HlpEPESpl.HLP"); }

void TMainForm::About1Click() { ExecModal(*AboutBox); }
