// The float-to-text conversion as first written: the value's whole exact decimal
// expansion, rounded to 15 digits. Slow for large and tiny magnitudes, and kept here
// as the reference that the program's conversion must match for every value.
#include "support/ReferenceFloatText.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Conversions.h"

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

}  // namespace

std::string ReferenceFloatToStr(Extended value) {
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

