// Every test program runs in its own empty folder, also its working directory and its
// configuration folder (so the start file never touches the user's), and, for the
// window tests, Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  char folder[] = "/tmp/tolvo-test-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  setenv("HOME", folder, 1);
  setenv("XDG_CONFIG_HOME", (std::string(folder) + "/config").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Names relative to the working directory land in the same private folder.
  if (chdir(folder) != 0) return 2;
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}
