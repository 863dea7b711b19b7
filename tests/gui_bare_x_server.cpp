// The programs themselves on an X server of their own with no window manager (Xvfb), as
// a user starts them there, the pointer away from the window: the keyboard is the main
// window's from the start, so its shortcuts work without a click.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/FileFixtures.h"
#include "support/WindowTest.h"

namespace {

using namespace std::chrono_literals;

// Starts a program with these settings added to the environment; its output goes
// nowhere, and its error output too where quiet. Only keepOpen of the test's descriptors
// beyond the three standard ones is meant for it.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& settings, bool quiet,
            int keepOpen = -1) {
  std::vector<std::string> environment = settings;
  for (char** e = environ; *e; ++e) environment.push_back(*e);  // the first of a name counts
  std::vector<char*> args, env;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(nowhere, STDOUT_FILENO);
    if (quiet) dup2(nowhere, STDERR_FILENO);
    for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd)
      if (fd != keepOpen) close(fd);
    execvpe(args[0], args.data(), env.data());
    _exit(127);
  }
  close(nowhere);
  return child;
}

// Whether the child has ended within the time, and how.
bool Ended(pid_t child, std::chrono::milliseconds within, int& status) {
  for (auto until = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < until;) {
    if (waitpid(child, &status, WNOHANG) == child) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

void Stop(pid_t child) {
  int status;
  kill(child, SIGTERM);
  if (!Ended(child, 3000ms, status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
}

// An X server without a window manager. Its display number is one of its own, far from
// the numbers people use and different for each test program: a number another server
// has just given up may still lose its socket to that server's exit.
class TBareXServer {
 public:
  TBareXServer() {
    for (int attempt = 0; attempt < 10 && Display.empty(); ++attempt) {
      const std::string display = ":" + std::to_string(3000 + (getpid() * 10 + attempt) % 30000);
      server_ = Start({"Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, true);
      int status;
      for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
        if (waitpid(server_, &status, WNOHANG) == server_) {  // the number is taken
          server_ = -1;
          break;
        }
        if (std::system(("DISPLAY=" + display + " xdotool getmouselocation >/dev/null 2>&1").c_str()) == 0 &&
            waitpid(server_, &status, WNOHANG) == 0) {
          Display = display;
          break;
        }
        std::this_thread::sleep_for(50ms);
      }
      if (Display.empty() && server_ > 0) {
        Stop(server_);
        server_ = -1;
      }
    }
  }
  ~TBareXServer() {
    if (server_ > 0) Stop(server_);
  }
  std::string Display;  // empty where the server did not start

  // What an xdotool command prints, its last line break dropped.
  std::string Tool(const std::string& arguments) const {
    const std::string command = "DISPLAY=" + Display + " xdotool " + arguments + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, p)) out += buffer;
      pclose(p);
    }
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  std::vector<std::string> WindowsCalled(const std::string& caption) const {
    std::istringstream list(Tool("search --onlyvisible --name '^" + caption + "$'"));
    std::vector<std::string> ids;
    for (std::string id; list >> id;) ids.push_back(id);
    return ids;
  }

  // The largest window on the screen with this caption (a box over the window has the
  // same caption), or "".
  std::string WindowCalled(const std::string& caption) const {
    std::string largest;
    long largestArea = -1;
    for (const std::string& id : WindowsCalled(caption)) {
      std::istringstream geometry(Tool("getwindowgeometry --shell " + id));
      long width = 0, height = 0;
      for (std::string line; std::getline(geometry, line);) {
        if (line.rfind("WIDTH=", 0) == 0) width = std::atol(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0) height = std::atol(line.c_str() + 7);
      }
      if (width * height > largestArea) {
        largestArea = width * height;
        largest = id;
      }
    }
    return largest;
  }

  // Waits until the keyboard is the window's: the X input focus is on it.
  bool WaitForKeyboard(const std::string& window, std::chrono::milliseconds within) const {
    for (auto until = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < until;) {
      if (!window.empty() && Tool("getwindowfocus") == window) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

 private:
  pid_t server_ = -1;
};

TEST(BareXServer, TheMainWindowHasTheKeyboardAtEveryStart) {
  const std::string folder = FreshFolder();
  const std::string good = folder + "/good.tvx", undrawable = folder + "/nan.tvx";
  WriteBytes(good, TRecordBytes().Particle(1, 0.5L, 0, 0).Particle(2, -0.5L, 0, 0).Bytes);
  WriteBytes(undrawable, UndrawableSetBytes());
  const struct {
    const char* label;
    const char* program;
    const char* caption;
    const char* startFile;  // nullptr: none
    bool errorBox;          // the start shows the standard error box first
  } starts[] = {
      {"no start file", TOLVO_PROGRAM, "Tolvo", nullptr, false},
      {"a good set", TOLVO_PROGRAM, "Tolvo", good.c_str(), false},
      {"a set that cannot be drawn", TOLVO_PROGRAM, "Tolvo", undrawable.c_str(), true},
      {"the edition, no start file", KORVANE_PROGRAM, "Tolvo - Korvane", nullptr, false},
  };
  for (const auto& s : starts) {
    SCOPED_TRACE(s.label);
    TBareXServer x;
    ASSERT_FALSE(x.Display.empty()) << "no Xvfb (./scripts/setup.sh test installs it)";
    x.Tool("mousemove 0 0");  // away from the window, which stands at the centre
    const std::string home = FreshFolder();
    if (s.startFile) {
      std::filesystem::create_directories(home + "/config/tolvo");
      WriteBytes(home + "/config/tolvo/Start.tvx2", s.startFile);
    }
    const pid_t program = Start({s.program},
                                {"DISPLAY=" + x.Display, "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                 "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + home},
                                false);
    std::string window;
    int status = 0;
    bool ended = false;
    for (auto until = std::chrono::steady_clock::now() + 30s;
         window.empty() && !ended && std::chrono::steady_clock::now() < until;) {
      window = x.WindowCalled(s.caption);
      ended = waitpid(program, &status, WNOHANG) == program;
      if (window.empty()) std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(ended) << "the program ended at the start: " << status;
    ASSERT_FALSE(window.empty()) << "the main window did not show";
    if (s.errorBox) {
      // The box over the window has the keyboard while it is up.
      std::string box;
      for (int tries = 0; tries < 200 && box.empty(); ++tries) {
        for (const std::string& id : x.WindowsCalled(s.caption))
          if (id != window) box = id;
        if (box.empty()) std::this_thread::sleep_for(50ms);
      }
      ASSERT_FALSE(box.empty()) << "no error box";
      EXPECT_TRUE(x.WaitForKeyboard(box, 10000ms));
      x.Tool("key Return");  // OK
    }
    EXPECT_TRUE(x.WaitForKeyboard(window, 10000ms)) << "the X input focus is " << x.Tool("getwindowfocus");
    x.Tool("key alt+x");  // Exit
    if (Ended(program, 10000ms, status)) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
      ADD_FAILURE() << "Alt+X did not end the program";
      Stop(program);
    }
  }
}

}  // namespace
