// The main window of a benchmark under Qt's offscreen platform (or on a display with
// QT_QPA_PLATFORM=xcb): made by the first benchmark that asks for it (BenchWindow), with
// a private configuration folder, so the start file is never the user's. The window
// and the application stay to the end of the program: Qt's own globals, some made
// after them, are gone before the program's statics would be destroyed. The folder is
// removed at exit.
#pragma once

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "ui/Main.h"

class TBenchWindow {
 public:
  TBenchWindow() {
    if (!mkdtemp(folder_)) std::abort();
    static std::string folder = folder_;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    setenv("XDG_CONFIG_HOME", folder_, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app_ = std::make_unique<QApplication>(argc_, argv_);
    new TMainForm();
    MainForm->show();
    QApplication::processEvents();
  }
  // A path inside the private folder.
  std::string InFolder(const std::string& name) const { return std::string(folder_) + "/" + name; }

 private:
  char folder_[24] = "/tmp/tolvo-bench-XXXXXX";
  char name_[6] = "bench";
  int argc_ = 1;
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

inline TBenchWindow& BenchWindow() {
  static TBenchWindow* window = new TBenchWindow();
  return *window;
}
