// The start-file line read from any bytes: each line is the bytes up to the first LF,
// CR LF or byte 26, less the CRs on their own; byte 26 ends the file.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "model/Global.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = ScratchFile("Start.tvx2");
  WriteFixture(name, data, size);

  // The lines as the rule gives them, then empty lines for ever.
  std::vector<std::string> expected(1);
  for (size_t i = 0; i < size && data[i] != 26; ++i) {
    if (data[i] == '\n') {
      expected.emplace_back();
    } else if (data[i] == '\r') {
      if (i + 1 < size && data[i + 1] == '\n') {
        expected.emplace_back();
        ++i;
      }
    } else {
      expected.back() += static_cast<char>(data[i]);
    }
  }
  expected.push_back("");

  StartFile.Assign(name);
  FUZZ_CHECK(StartFile.Reset() == 0);
  for (const std::string& want : expected) {
    LastFileName = "stale";
    FUZZ_CHECK(StartFile.ReadLn(LastFileName) == 0);
    FUZZ_CHECK(LastFileName == want);
  }
  FUZZ_CHECK(StartFile.Close() == 0);
  return 0;
}
