// What the fuzz targets share: a scratch folder of their own, fixture files written
// into it, and a check that aborts (so libFuzzer keeps the input) when a promise fails.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The scratch folder, made once and removed at exit: in /dev/shm where there is one,
// so saves cost little. Held by a pointer that outlives the exit handler.
inline const std::string& ScratchFolder() {
  static const std::string* const folder = [] {
    std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/tolvo-fuzz-XXXXXX";
    FILE* probe = std::fopen("/dev/shm/.tolvo-fuzz-probe", "w");
    if (probe) {
      std::fclose(probe);
      std::remove("/dev/shm/.tolvo-fuzz-probe");
      pattern = "/dev/shm/tolvo-fuzz-XXXXXX";
    }
    if (!mkdtemp(&pattern[0])) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return new std::string(pattern);
  }();
  return *folder;
}

inline std::string ScratchFile(const char* name) { return ScratchFolder() + "/" + name; }

inline void WriteFixture(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
}

inline std::string ReadFixture(const std::string& path) {
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) std::abort();
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
  std::fclose(file);
  return bytes;
}

#define FUZZ_CHECK(condition)                                                        \
  do {                                                                               \
    if (!(condition)) {                                                              \
      std::fprintf(stderr, "%s:%d: promise broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                  \
    }                                                                                \
  } while (0)
