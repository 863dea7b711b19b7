#include "platform/Conversions.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

#include "platform/Errors.h"

char DecimalSeparator = '.';

void InitDecimalSeparator() {
  // A separator of more than one byte cannot be typed into the numeric fields; keep the point.
  const char* point = std::localeconv()->decimal_point;
  if (point && point[0] != '\0' && point[1] == '\0') DecimalSeparator = point[0];
  else DecimalSeparator = '.';
}

namespace {

// The exact decimal expansion of a finite value: value = 0.Digits × 10^Exponent.
struct DecimalDigits {
  std::string Digits;
  int Exponent = 0;
};

// A natural number in base 10^9 limbs, least significant first.
class BigDecimal {
 public:
  explicit BigDecimal(uint64_t n) {
    do {
      limbs_.push_back(static_cast<uint32_t>(n % Base));
      n /= Base;
    } while (n != 0);
  }
  void Multiply(uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : limbs_) {
      uint64_t v = uint64_t(limb) * factor + carry;
      limb = static_cast<uint32_t>(v % Base);
      carry = v / Base;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<uint32_t>(carry % Base));
      carry /= Base;
    }
  }
  // Multiplies by base^count, in the largest steps that fit a 32-bit factor.
  void MultiplyPower(uint32_t base, int count, uint32_t step, int stepCount) {
    for (; count >= stepCount; count -= stepCount) Multiply(step);
    uint32_t rest = 1;
    for (; count > 0; --count) rest *= base;
    if (rest != 1) Multiply(rest);
  }
  std::string Text() const {
    std::string text = std::to_string(limbs_.back());
    char part[10];
    for (size_t i = limbs_.size() - 1; i-- > 0;) {
      std::snprintf(part, sizeof part, "%09u", static_cast<unsigned>(limbs_[i]));
      text += part;
    }
    return text;
  }

 private:
  static constexpr uint64_t Base = 1000000000;
  std::vector<uint32_t> limbs_;
};

enum class ValueKind { Zero, Finite, Infinite, NotANumber };

struct ValueParts {
  ValueKind Kind;
  bool Negative;
  uint64_t Mantissa;
  int BinaryExponent;  // value = Mantissa × 2^BinaryExponent
};

ValueParts Decompose(Extended value) {
  unsigned char bytes[10];
  std::memcpy(bytes, &value, sizeof bytes);
  uint64_t mantissa;
  std::memcpy(&mantissa, bytes, 8);
  unsigned signExponent = bytes[8] | (unsigned(bytes[9]) << 8);
  ValueParts parts{ValueKind::Finite, (signExponent & 0x8000) != 0, mantissa, 0};
  int exponent = signExponent & 0x7FFF;
  bool integerBit = (mantissa >> 63) != 0;
  if (exponent == 0x7FFF) {
    parts.Kind = (integerBit && (mantissa << 1) == 0) ? ValueKind::Infinite : ValueKind::NotANumber;
  } else if (exponent != 0 && !integerBit) {
    parts.Kind = ValueKind::NotANumber;  // an unnormal: the unit refuses it as an operand
  } else if (mantissa == 0) {
    parts.Kind = ValueKind::Zero;
  } else {
    // Denormals (and pseudo-denormals) share the smallest normal scale.
    parts.BinaryExponent = (exponent == 0 ? 1 : exponent) - 16383 - 63;
  }
  return parts;
}

DecimalDigits ExactDigits(uint64_t mantissa, int binaryExponent) {
  BigDecimal number(mantissa);
  int decimalShift = 0;
  if (binaryExponent >= 0) {
    number.MultiplyPower(2, binaryExponent, 1u << 31, 31);
  } else {
    // m / 2^k = m × 5^k / 10^k
    number.MultiplyPower(5, -binaryExponent, 1220703125u, 13);
    decimalShift = -binaryExponent;
  }
  DecimalDigits result;
  result.Digits = number.Text();
  result.Exponent = static_cast<int>(result.Digits.size()) - decimalShift;
  return result;
}

// Rounds to at most `count` significant digits, halves away from zero, and drops
// the trailing zeros.
void RoundDigits(DecimalDigits& d, size_t count) {
  if (d.Digits.size() > count) {
    bool up = d.Digits[count] >= '5';
    d.Digits.resize(count);
    if (up) {
      size_t i = count;
      while (i > 0 && d.Digits[i - 1] == '9') d.Digits[--i] = '0';
      if (i == 0) {
        d.Digits.insert(d.Digits.begin(), '1');
        d.Digits.pop_back();
        ++d.Exponent;
      } else {
        ++d.Digits[i - 1];
      }
    }
  }
  size_t last = d.Digits.find_last_not_of('0');
  d.Digits.resize(last + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

locale_t ClassicLocale() {
  static locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return classic;
}

}  // namespace

std::string FloatToStr(Extended value) {
  ValueParts parts = Decompose(value);
  switch (parts.Kind) {
    case ValueKind::Zero: return "0";
    case ValueKind::NotANumber: return "NAN";
    case ValueKind::Infinite: return parts.Negative ? "-INF" : "INF";
    case ValueKind::Finite: break;
  }
  DecimalDigits d = ExactDigits(parts.Mantissa, parts.BinaryExponent);
  RoundDigits(d, 15);
  const std::string& digits = d.Digits;
  const int n = static_cast<int>(digits.size());
  const int e = d.Exponent;
  std::string text = parts.Negative ? "-" : "";
  if (e >= -3 && e <= 15) {
    if (e <= 0) {
      text += '0';
      text += DecimalSeparator;
      text.append(-e, '0');
      text += digits;
    } else if (n <= e) {
      text += digits;
      text.append(e - n, '0');
    } else {
      text.append(digits, 0, e);
      text += DecimalSeparator;
      text.append(digits, e, std::string::npos);
    }
  } else {
    text += digits[0];
    if (n > 1) {
      text += DecimalSeparator;
      text.append(digits, 1, std::string::npos);
    }
    text += 'E';
    int power = e - 1;
    if (power < 0) text += '-';
    text += std::to_string(power < 0 ? -power : power);
  }
  return text;
}

Extended StrToFloat(const std::string& text) {
  // The accepted forms, rewritten with a point for the C library's reader, which
  // rounds correctly to extended and never depends on the user's locale.
  std::string number;
  size_t i = 0;
  const size_t size = text.size();
  while (i < size && text[i] == ' ') ++i;
  if (i < size && (text[i] == '+' || text[i] == '-')) number += text[i++];
  size_t mantissaDigits = 0;
  for (; i < size && IsDigit(text[i]); ++i, ++mantissaDigits) number += text[i];
  if (i < size && text[i] == DecimalSeparator) {
    number += '.';
    for (++i; i < size && IsDigit(text[i]); ++i, ++mantissaDigits) number += text[i];
  }
  if (mantissaDigits == 0) throw EConvertError::InvalidFloat(text);
  if (i < size && (text[i] == 'E' || text[i] == 'e')) {
    number += 'e';
    ++i;
    if (i < size && (text[i] == '+' || text[i] == '-')) number += text[i++];
    size_t exponentDigits = 0;
    for (; i < size && IsDigit(text[i]); ++i, ++exponentDigits) number += text[i];
    if (exponentDigits == 0) throw EConvertError::InvalidFloat(text);
  }
  while (i < size && text[i] == ' ') ++i;
  if (i != size) throw EConvertError::InvalidFloat(text);

  fpu::Clear();
  Extended value = strtold_l(number.c_str(), nullptr, ClassicLocale());
  // The reader signals overflow and underflow through the unit's sticky flags.
  fpu::Clear();
  if (std::isinf(value)) throw EConvertError::InvalidFloat(text);
  return value;
}

int32_t StrToInt(const std::string& text) {
  size_t i = 0;
  const size_t size = text.size();
  while (i < size && text[i] == ' ') ++i;
  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  bool hex = false;
  if (i < size && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    i += 1;
  } else if (i + 1 < size && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }

  // Accumulated without sign; the limit stops the sum long before it could wrap.
  const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  uint64_t magnitude = 0;
  size_t digits = 0;
  for (; i < size; ++i, ++digits) {
    char c = text[i];
    unsigned digit;
    if (IsDigit(c)) digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    magnitude = magnitude * (hex ? 16 : 10) + digit;
    if (magnitude > limit) throw EConvertError::InvalidInteger(text);
  }
  if (digits == 0 || i != size) throw EConvertError::InvalidInteger(text);

  // A hexadecimal form is a 32-bit pattern; its minus sign negates the pattern.
  uint32_t pattern = static_cast<uint32_t>(magnitude);
  if (negative) pattern = 0u - pattern;
  return static_cast<int32_t>(pattern);
}
