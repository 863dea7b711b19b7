// The comment load and save from any bytes: the memo's text has every line break as
// CR LF and every other byte, 0 included, as it was; saved, it comes back byte for
// byte, and loading it again gives the same text. A file that cannot be opened loads
// nothing.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "model/Records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = ScratchFile("comment.txt");
  WriteFixture(name, data, size);

  std::string expected;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\r' || data[i] == '\n') {
      expected += "\r\n";
      if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
    } else {
      expected += static_cast<char>(data[i]);
    }
  }
  std::string text = "No Comment";
  FUZZ_CHECK(LoadCommentText(name, text));
  FUZZ_CHECK(text == expected);

  const std::string copy = ScratchFile("saved.txt");
  SaveCommentText(copy, text);
  FUZZ_CHECK(ReadFixture(copy) == text);
  std::string again;
  FUZZ_CHECK(LoadCommentText(copy, again));
  FUZZ_CHECK(again == text);

  std::string kept = text;
  FUZZ_CHECK(!LoadCommentText(ScratchFile("missing.txt"), kept));
  FUZZ_CHECK(kept == text);
  return 0;
}
