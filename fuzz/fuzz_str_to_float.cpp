// Text-to-float on any text, with the point and with the comma as the separator: a
// text is taken exactly when it has the accepted form and its value is in range; a
// text taken prints to a text that reads back to the same value within the 15 digits
// and prints the same again; a text refused is quoted unchanged in the message.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Blanks, sign, digits with at most one separator, an optional exponent, blanks;
// the text with a point, for the C library's reader, in number.
bool HasTheForm(const std::string& text, char separator, std::string& number) {
  size_t i = 0, digits = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  for (; i < text.size() && Digit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == separator)
    for (++i; i < text.size() && Digit(text[i]); ++i) ++digits;
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    for (; i < text.size() && Digit(text[i]); ++i) ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  size_t end = i;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return false;
  number = text.substr(start, end - start);
  for (char& c : number)
    if (c == separator) c = '.';
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (char separator : {'.', ','}) {
    DecimalSeparator = separator;
    std::string number;
    const bool form = HasTheForm(text, separator, number);
    Extended value = 0;
    bool taken = true;
    try {
      value = StrToFloat(text);
    } catch (const EConvertError& e) {
      taken = false;
      // The message is a C string: a byte 0 in the text ends it there.
      FUZZ_CHECK(e.Message() == std::string(("'" + text + "' is not a valid floating point value").c_str()));
    }
    if (!form) {
      FUZZ_CHECK(!taken);
      continue;
    }
    FUZZ_CHECK(taken == !std::isinf(std::strtold(number.c_str(), nullptr)));
    if (!taken) continue;
    FUZZ_CHECK(std::isfinite(value));
    const std::string printed = FloatToStr(value);
    Extended back = 0;
    try {
      back = StrToFloat(printed);
    } catch (const EConvertError&) {
      FUZZ_CHECK(!"a printed value reads back");
    }
    FUZZ_CHECK(std::fabs(back - value) <= std::fabs(value) * 1e-14L + LDBL_TRUE_MIN);
    FUZZ_CHECK(FloatToStr(back) == printed);
  }
  DecimalSeparator = '.';
  return 0;
}
