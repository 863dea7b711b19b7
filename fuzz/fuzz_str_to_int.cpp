// Text-to-integer on any text, with either separator (which must not matter): a text
// is taken exactly when it is a decimal or hexadecimal number of 32 bits, with the
// value the C library's reader gives its digits; a refused text is quoted unchanged.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"

namespace {

// The value by the accepted form, read with strtoull; false where the text is refused.
bool Expected(const std::string& text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  const std::string digits = text.substr(i);
  if (digits.empty()) return false;
  for (char c : digits) {
    const bool decimal = c >= '0' && c <= '9';
    const bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!decimal && !(base == 16 && hex)) return false;
  }
  errno = 0;
  const unsigned long long magnitude = std::strtoull(digits.c_str(), nullptr, base);
  if (errno == ERANGE) return false;
  const unsigned long long limit = base == 16 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
  if (magnitude > limit) return false;
  uint32_t pattern = static_cast<uint32_t>(magnitude);
  if (negative) pattern = 0u - pattern;
  value = static_cast<int32_t>(pattern);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int32_t want = 0;
  const bool valid = Expected(text, want);
  for (char separator : {'.', ','}) {
    DecimalSeparator = separator;
    try {
      const int32_t value = StrToInt(text);
      FUZZ_CHECK(valid && value == want);
      FUZZ_CHECK(StrToInt(std::to_string(value)) == value);
    } catch (const EConvertError& e) {
      FUZZ_CHECK(!valid);
      // The message is a C string: a byte 0 in the text ends it there.
      FUZZ_CHECK(e.Message() == std::string(("'" + text + "' is not a valid integer value").c_str()));
    }
  }
  DecimalSeparator = '.';
  return 0;
}
