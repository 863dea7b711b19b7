// The help system: one help file name for the whole process and the help command.
//
// A help file is known by its bare name and looked up only in the program's own data
// folders (beside the executable, then the install prefix's share/tolvo), never in the
// working directory. A found file is handed to the desktop's viewer without a shell;
// a missing one is reported here, in the help system's own message: a window apart,
// one at a time, that leaves the program's windows and a run going while it is up.
#pragma once

#include <string>
#include <vector>

class QMessageBox;

constexpr int HELP_CONTENTS = 3;

void SetHelpFile(const std::string& name);
const std::string& HelpFile();

// Command HELP_CONTENTS with data 0 opens the help file at its contents and returns
// at once; with an empty help file nothing happens. Other commands do nothing.
// Returns false where the command did not reach a viewer.
bool HelpCommand(int command, int data);

// The folders searched for a help file, in order.
std::vector<std::string> HelpFolders();
// The full path of a help file's bare name, or "" when none of the folders holds it.
std::string FindHelpFile(const std::string& name);

// Test hooks. While recording, HelpCommand notes every call and the path it would open
// instead of starting a viewer; folders, when set, replace the program's own folders.
struct THelpCall {
  int Command;
  int Data;
  std::string HelpFile;  // the help file at the call
  std::string Opened;    // the path handed to the viewer, "" when nothing was opened
};
void RecordHelpForTesting(bool on);
std::vector<THelpCall>& RecordedHelpCalls();
void SetHelpFoldersForTesting(const std::vector<std::string>& folders);  // {} undoes
// The help system's message that is up, or nullptr.
QMessageBox* HelpMessageWindow();
