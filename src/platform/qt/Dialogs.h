// File dialogs, message boxes and the standard error box go through one interface, so
// tests can answer them without a real dialog. The program itself uses Qt's dialogs.
#pragma once

#include <exception>
#include <string>

class QDialog;
class QMessageBox;
class QWidget;

class TDialogHost {
 public:
  virtual ~TDialogHost() = default;
  // File dialogs: filter "Taons files (*.tvx)", default suffix "tvx", no existence
  // check, no overwrite question. fileName holds the name to start from; on true it
  // holds the chosen full path.
  virtual bool OpenFile(QWidget* parent, std::string& fileName) = 0;
  virtual bool SaveFile(QWidget* parent, std::string& fileName) = 0;
  // "Information" box with one "OK" button.
  virtual void Information(const std::string& text) = 0;
  // "Confirm" box with "&Yes" (default) and "&No" (Escape); true for Yes.
  virtual bool Confirm(const std::string& text) = 0;
  // The standard error box: captioned with the application title, error symbol, OK.
  virtual void Error(const std::string& text) = 0;
};

// The application title: the program's name, and the caption of the standard error
// box.
void SetApplicationTitle(const std::string& title);
const std::string& ApplicationTitle();

TDialogHost& Dialogs();
void SetDialogs(TDialogHost* host);  // nullptr gives Qt's dialogs back

// Runs a dialog modally and returns its result. When it closes, the window that was
// active before it is active again, as the platform's modal windows leave it, so its
// keys and shortcuts work without a click (where no window manager does this).
int ExecModal(QDialog& dialog);

// A message box placed as the program's own boxes are, for a layer that shows its own
// messages (the help system's); the caller sets its content and shows it.
QMessageBox* NewMessageBox(QWidget* parent);

// A file dialog object of a window: remembers the name last chosen in it.
class TFileDialog {
 public:
  explicit TFileDialog(bool save) : save_(save) {}
  bool Execute(QWidget* parent);
  std::string FileName;

 private:
  bool save_;
};

// Runs an event handler; an exception of the program ends it in the standard error
// box instead of crossing the event loop.
template <class Handler>
void Guarded(Handler&& handler);

void ShowException(const std::exception& e);  // the standard error box for e

template <class Handler>
void Guarded(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
