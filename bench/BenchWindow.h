// The main window of a benchmark under Qt's offscreen platform (or on a display with
// QT_QPA_PLATFORM=xcb): made by the first benchmark that asks for it (BenchWindow) and
// gone when the benchmarks have run, with a private configuration folder, so the start
// file is never the user's.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>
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
    setenv("XDG_CONFIG_HOME", folder_, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app_ = std::make_unique<QApplication>(argc_, argv_);
    new TMainForm();
    MainForm->show();
    QApplication::processEvents();
  }
  ~TBenchWindow() {
    delete MainForm;
    app_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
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

inline std::unique_ptr<TBenchWindow>& TheBenchWindow() {
  static std::unique_ptr<TBenchWindow> window;
  return window;
}

inline TBenchWindow& BenchWindow() {
  if (!TheBenchWindow()) TheBenchWindow() = std::make_unique<TBenchWindow>();
  return *TheBenchWindow();
}

// What BENCHMARK_MAIN's main does, with the window gone before the program's exit: Qt's
// own globals, some made after the window, are destroyed then, and the application
// must go first.
inline int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheBenchWindow().reset();
  return 0;
}
