#include "platform/qt/Help.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

#include "platform/qt/Dialogs.h"
#include "platform/qt/Toolkit.h"

namespace {

std::string helpFile;
bool recording = false;
std::vector<THelpCall> recorded;
bool foldersOverridden = false;
std::vector<std::string> testFolders;
QPointer<QMessageBox> message;  // the help system's message that is up

// The help file's paths are the file system's names, which Qt gives and takes in UTF-8
// under every locale; the locale's code page may lack some of their characters.
std::string PathBytes(const QString& path) {
  const QByteArray b = QFile::encodeName(path);
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

QString PathOf(const std::string& bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The help system's message. It stands over the window that asked for help and holds
// nothing: that window takes input and a run goes on stepping while it is up. A second
// message takes the place of the first.
void ShowMessage(const QString& text) {
  if (!message) {
    QWidget* owner = QApplication::activeWindow();
    QMessageBox* box = NewMessageBox(owner);
    box->setModal(false);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_QuitOnClose, false);  // the program still ends with its window
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle("Help");
    box->setStandardButtons(QMessageBox::Ok);
    // Closed, it gives the keyboard back to the window that had it, where no window
    // manager does.
    QPointer<QWidget> before = owner;
    QObject::connect(box, &QDialog::finished, box, [box, before] {
      QWidget* active = QApplication::activeWindow();
      if (before && before->isVisible() && (!active || active == box)) before->activateWindow();
    });
    message = box;
  }
  message->setText(text);
  message->show();
  message->raise();
  message->activateWindow();
}

}  // namespace

void SetHelpFile(const std::string& name) { helpFile = name; }

const std::string& HelpFile() { return helpFile; }

std::vector<std::string> HelpFolders() {
  if (foldersOverridden) return testFolders;
  // The executable's folder, and the share folder of the prefix it is installed under
  // (<prefix>/bin/tolvo finds <prefix>/share/tolvo).
  const QString exeDir = QCoreApplication::applicationDirPath();
  if (exeDir.isEmpty()) return {};
  return {PathBytes(exeDir), PathBytes(QDir::cleanPath(exeDir + "/../share/tolvo"))};
}

std::string FindHelpFile(const std::string& name) {
  const QString bare = PathOf(name);
  // Only a bare name is looked up; anything with a folder in it could reach outside.
  if (bare.isEmpty() || bare.contains('/') || bare == "." || bare == "..") return {};
  for (const std::string& folder : HelpFolders()) {
    const QString path = QDir(PathOf(folder)).filePath(bare);
    const QFileInfo info(path);
    if (info.isFile() && info.isReadable()) return PathBytes(info.absoluteFilePath());
  }
  return {};
}

bool HelpCommand(int command, int data) {
  THelpCall call{command, data, helpFile, {}};
  bool reached = false;
  if (command == HELP_CONTENTS && !helpFile.empty()) {
    const std::string path = FindHelpFile(helpFile);
    if (path.empty()) {
      ShowMessage(FromLocal("Cannot find the help file " + helpFile + "."));
    } else if (recording) {
      call.Opened = path;
      reached = true;
    } else {
      // A file URL goes straight to the desktop's viewer; no shell sees the name.
      reached = QDesktopServices::openUrl(QUrl::fromLocalFile(PathOf(path)));
      if (reached) call.Opened = path;
      else ShowMessage("Cannot open the help file " + PathOf(path) + ".");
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

QMessageBox* HelpMessageWindow() { return message; }
