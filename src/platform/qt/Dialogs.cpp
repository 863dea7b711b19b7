#include "platform/qt/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "platform/Errors.h"
#include "platform/qt/Placement.h"
#include "platform/qt/Toolkit.h"

namespace {

// Both file dialogs: one filter, the default extension, no existence check, no
// question before replacing a file, no read-only box.
bool RunFileDialog(QWidget* parent, std::string& fileName, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter("Taons files (*.tvx)");
  dialog.setDefaultSuffix("tvx");
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!fileName.empty()) dialog.selectFile(FromLocal(fileName));
  if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = ToLocal(dialog.selectedFiles().first());
  return true;
}

// A message box centred on the screen. Qt places a box without a parent window by a
// guessed frame, some pixels left of and above the centre.
class TMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);  // takes its final size here
    CentreOnScreen(this);
  }
};

class TQtDialogs : public TDialogHost {
 public:
  bool OpenFile(QWidget* parent, std::string& fileName) override {
    return RunFileDialog(parent, fileName, QFileDialog::AcceptOpen);
  }
  bool SaveFile(QWidget* parent, std::string& fileName) override {
    return RunFileDialog(parent, fileName, QFileDialog::AcceptSave);
  }
  void Information(const std::string& text) override {
    TMessageBox box(QMessageBox::Information, "Information", FromLocal(text), QMessageBox::Ok);
    ExecModal(box);
  }
  bool Confirm(const std::string& text) override {
    TMessageBox box(QMessageBox::Question, "Confirm", FromLocal(text));
    QPushButton* yes = box.addButton("&Yes", QMessageBox::YesRole);
    QPushButton* no = box.addButton("&No", QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    ExecModal(box);
    return box.clickedButton() == yes;
  }
  void Error(const std::string& text) override {
    TMessageBox box(QMessageBox::Critical, FromLocal(ApplicationTitle()), FromLocal(text),
                    QMessageBox::Ok);
    ExecModal(box);
  }
};

TDialogHost* CurrentHost = nullptr;
std::string Title;

}  // namespace

int ExecModal(QDialog& dialog) {
  // The window last given the keyboard back: a box that opens before the window
  // system has activated it (an error right after a file dialog) returns to it too.
  static QPointer<QWidget> handedBack;
  QPointer<QWidget> before = QApplication::activeWindow();
  if (before)
    handedBack = nullptr;
  else
    before = handedBack;
  const int result = dialog.exec();
  if (before && before != &dialog && before->isVisible() && QApplication::activeWindow() != before) {
    before->activateWindow();
    handedBack = before;
  }
  return result;
}

void SetApplicationTitle(const std::string& title) {
  Title = title;
  // Not Qt's display name: the window systems would add that to every other window's
  // caption ("About — Tolvo").
  QCoreApplication::setApplicationName(FromLocal(title));
}

const std::string& ApplicationTitle() { return Title; }

TDialogHost& Dialogs() {
  static TQtDialogs qtDialogs;
  return CurrentHost ? *CurrentHost : qtDialogs;
}

void SetDialogs(TDialogHost* host) { CurrentHost = host; }

bool TFileDialog::Execute(QWidget* parent) {
  std::string name = FileName;
  bool chosen = save_ ? Dialogs().SaveFile(parent, name) : Dialogs().OpenFile(parent, name);
  if (chosen) FileName = name;
  return chosen;
}

void ShowException(const std::exception& e) { Dialogs().Error(ErrorBoxText(e.what())); }
