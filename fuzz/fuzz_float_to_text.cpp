// Float-to-text on any 10-byte pattern, unnormals, pseudo-denormals, pseudo-infinities
// and signalling NaNs among them: a number's text, with either separator, reads back to
// a value that prints the same; and within 2^±1500 of 1, where the exact expansion is
// quick enough to keep the runs many, the text is the one that expansion gives.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "support/ReferenceFloatText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  unsigned char bytes[10] = {};
  std::memcpy(bytes, data, size < 10 ? size : 10);
  Extended value = 0;
  std::memcpy(&value, bytes, 10);
  for (char separator : {'.', ','}) {
    DecimalSeparator = separator;
    const std::string text = FloatToStr(value);
    const int exponent = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
    if (exponent > 16383 - 1500 && exponent < 16383 + 1500) FUZZ_CHECK(text == ReferenceFloatToStr(value));
    if (text == "NAN" || text == "INF" || text == "-INF") continue;
    Extended back = 0;
    try {
      back = StrToFloat(text);
    } catch (const EConvertError&) {
      FUZZ_CHECK(!"the text of a number reads back");
    }
    FUZZ_CHECK(FloatToStr(back) == text);
  }
  DecimalSeparator = '.';
  return 0;
}
