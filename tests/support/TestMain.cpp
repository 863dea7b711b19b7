// Every test program runs with its own empty configuration folder (so the start file
// never touches the user's) and, for the window tests, Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  char folder[] = "/tmp/tolvo-test-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  setenv("HOME", folder, 1);
  setenv("XDG_CONFIG_HOME", (std::string(folder) + "/config").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  std::system((std::string("rm -rf ") + folder).c_str());
  return result;
}
