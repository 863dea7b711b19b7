// The comment memo with long comments, in the main window under Qt's offscreen
// platform: a comment file read and put into the memo while its page is hidden, and
// the "Commentary" page brought to the front and painted after the memo was resized
// (what a start-up costs, whose window resizes the memo after the load, followed by a
// click on the page); then one key typed into the memo where its cursor stands after
// the load, at the top, and painted. Comments of 1 MB and 10 MB, as one line without a
// space (no word boundary to break at) and as lines of 80 characters (words, CR LF).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <chrono>
#include <fstream>
#include <malloc.h>

#include "BenchWindow.h"
#include "model/Records.h"

namespace {

constexpr size_t MB = 1000 * 1000;

// One line of letters, no space in it.
std::string OneLine(size_t size) {
  std::string text(size, ' ');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

// Lines of 78 characters of words of 2 to 9 letters, each line ended by CR LF.
std::string Lines80(size_t size) {
  std::string text;
  text.reserve(size + 80);
  size_t word = 0;
  while (text.size() < size) {
    std::string line;
    while (true) {
      const size_t length = 2 + word % 8;
      if (line.size() + length + 1 > 78) break;
      if (!line.empty()) line += ' ';
      for (size_t i = 0; i < length; ++i) line += static_cast<char>('a' + (word + i) % 26);
      ++word;
    }
    line.resize(78, 'x');
    text += line + "\r\n";
  }
  text.resize(size);
  return text;
}

// The memo back to its design text, the "Listing" page in front, and the memory it
// freed given back to the system: every load finds the memory a fresh start finds,
// whatever the loads before it took.
void Reset() {
  MainForm->PageControl->setCurrentWidget(MainForm->TabSheet1);
  MainForm->Comment->SetText("No Comment");
  QApplication::processEvents();
  malloc_trim(0);
}

// The memo made a pixel wider or narrower while hidden, as the window's first resize
// changes its width at start-up: it lays its text out again when it is next shown.
void Resize() {
  static int step = 1;
  step = -step;
  MainForm->Comment->resize(MainForm->Comment->width() + step, MainForm->Comment->height());
}

// The comment file read into the memo, the memo resized, its page in front and
// painted.
void LoadAndShow(const std::string& name) {
  std::string text;
  if (!LoadCommentText(name, text)) std::abort();
  MainForm->Comment->SetText(text);
  Resize();
  MainForm->PageControl->setCurrentWidget(MainForm->TabSheet2);
  MainForm->Comment->repaint();
  QApplication::processEvents();
}

// One character typed into the memo at its cursor, and the memo painted.
void TypeKey() {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
  QApplication::sendEvent(MainForm->Comment, &press);
  QApplication::sendEvent(MainForm->Comment, &release);
  MainForm->Comment->repaint();
  QApplication::processEvents();
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Writes the comment file for a shape and size once per benchmark.
std::string PlantComment(std::string (*shape)(size_t), size_t size) {
  const std::string name = BenchWindow().InFolder("comment.txt");
  std::ofstream(name, std::ios::binary) << shape(size);
  return name;
}

void BM_LoadAndShow(benchmark::State& state, std::string (*shape)(size_t)) {
  const std::string name = PlantComment(shape, static_cast<size_t>(state.range(0)) * MB);
  for (auto _ : state) {
    Reset();
    const auto start = std::chrono::steady_clock::now();
    LoadAndShow(name);
    state.SetIterationTime(Seconds(start));
  }
  Reset();
}

void BM_TypedKey(benchmark::State& state, std::string (*shape)(size_t)) {
  const std::string name = PlantComment(shape, static_cast<size_t>(state.range(0)) * MB);
  Reset();
  LoadAndShow(name);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TypeKey();
    state.SetIterationTime(Seconds(start));
  }
  Reset();
}

}  // namespace

// Sizes in MB.
BENCHMARK_CAPTURE(BM_LoadAndShow, one_line, OneLine)->Name("Memo/load+show/one line")
    ->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAndShow, lines80, Lines80)->Name("Memo/load+show/80-char lines")
    ->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TypedKey, one_line, OneLine)->Name("Memo/typed key/one line")
    ->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TypedKey, lines80, Lines80)->Name("Memo/typed key/80-char lines")
    ->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
