#include "platform/qt/Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "platform/qt/Dialogs.h"
#include "platform/qt/Toolkit.h"

namespace {

std::string helpFile;
bool recording = false;
std::vector<THelpCall> recorded;
bool foldersOverridden = false;
std::vector<std::string> testFolders;

}  // namespace

void SetHelpFile(const std::string& name) { helpFile = name; }

const std::string& HelpFile() { return helpFile; }

std::vector<std::string> HelpFolders() {
  if (foldersOverridden) return testFolders;
  // The executable's folder, and the share folder of the prefix it is installed under
  // (<prefix>/bin/tolvo finds <prefix>/share/tolvo).
  const QString exeDir = QCoreApplication::applicationDirPath();
  if (exeDir.isEmpty()) return {};
  return {ToLocal(exeDir), ToLocal(QDir::cleanPath(exeDir + "/../share/tolvo"))};
}

std::string FindHelpFile(const std::string& name) {
  const QString bare = FromLocal(name);
  // Only a bare name is looked up; anything with a folder in it could reach outside.
  if (bare.isEmpty() || bare.contains('/') || bare == "." || bare == "..") return {};
  for (const std::string& folder : HelpFolders()) {
    const QString path = QDir(FromLocal(folder)).filePath(bare);
    const QFileInfo info(path);
    if (info.isFile() && info.isReadable()) return ToLocal(info.absoluteFilePath());
  }
  return {};
}

bool HelpCommand(int command, int data) {
  THelpCall call{command, data, helpFile, {}};
  bool reached = false;
  if (command == HELP_CONTENTS && !helpFile.empty()) {
    const std::string path = FindHelpFile(helpFile);
    if (path.empty()) {
      Dialogs().Information("Cannot find the help file " + helpFile + ".");
    } else if (recording) {
      call.Opened = path;
      reached = true;
    } else {
      // A file URL goes straight to the desktop's viewer; no shell sees the name.
      reached = QDesktopServices::openUrl(QUrl::fromLocalFile(FromLocal(path)));
      if (reached) call.Opened = path;
      else Dialogs().Information("Cannot open the help file " + path + ".");
    }
  }
  if (recording) recorded.push_back(call);
  return reached;
}

void RecordHelpForTesting(bool on) {
  recording = on;
  recorded.clear();
}

std::vector<THelpCall>& RecordedHelpCalls() { return recorded; }

void SetHelpFoldersForTesting(const std::vector<std::string>& folders) {
  foldersOverridden = !folders.empty();
  testFolders = folders;
}
