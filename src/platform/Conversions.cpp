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

uint64_t steps = 0;  // limb products of the conversions, for the bounded-work tests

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
    steps += limbs_.size();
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

// A positive number of 256 bits and a binary exponent: value = (W[3] … W[0]) × 2^Exp,
// with the top bit of W[3] set. Every product is cut to 256 bits (rounded down), so an
// approximation never exceeds the value it stands for.
struct Wide {
  uint64_t W[4];
  int Exp;
};

Wide Multiply(const Wide& a, const Wide& b) {
  steps += 16;
  uint64_t p[8] = {};
  for (int i = 0; i < 4; ++i) {
    unsigned __int128 carry = 0;
    for (int j = 0; j < 4; ++j) {
      unsigned __int128 t = static_cast<unsigned __int128>(a.W[i]) * b.W[j] + p[i + j] + carry;
      p[i + j] = static_cast<uint64_t>(t);
      carry = t >> 64;
    }
    p[i + 4] = static_cast<uint64_t>(carry);
  }
  Wide r{{p[4], p[5], p[6], p[7]}, a.Exp + b.Exp + 256};
  if ((p[7] >> 63) == 0) {  // the product of two numbers in [1, 2) lies in [1, 4)
    for (int k = 7; k > 4; --k) r.W[k - 4] = (p[k] << 1) | (p[k - 1] >> 63);
    r.W[0] = (p[4] << 1) | (p[3] >> 63);
    --r.Exp;
  }
  return r;
}

// 10^(2^i) and 10^-(2^i) for i = 0 … 12, enough for every scale an extended value
// needs (|exponent| below 8192). The positive powers are exact up to 10^64; each
// squaring at most doubles the relative error and adds 2^-255, so the worst entry,
// 10^-4096, is within 2^-242 of the true power.
struct PowerTable {
  Wide Up[13], Down[13];
  PowerTable() {
    Up[0] = Wide{{0, 0, 0, uint64_t(10) << 60}, -252};
    // 0.1 = floor(2^259 / 10) × 2^-259, by long division of 2^259.
    uint64_t rest = 8;  // 2^259 = 8 × 2^256
    uint64_t tenth[4];
    for (int k = 3; k >= 0; --k) {
      unsigned __int128 n = (static_cast<unsigned __int128>(rest) << 64);
      tenth[k] = static_cast<uint64_t>(n / 10);
      rest = static_cast<uint64_t>(n % 10);
    }
    Down[0] = Wide{{tenth[0], tenth[1], tenth[2], tenth[3]}, -259};
    for (int i = 1; i < 13; ++i) {
      Up[i] = Multiply(Up[i - 1], Up[i - 1]);
      Down[i] = Multiply(Down[i - 1], Down[i - 1]);
    }
  }
};

// 10^scale from the table: at most 13 factors, within 2^-237 of the true power with
// the products' own cuts.
Wide PowerOfTen(int scale) {
  static const PowerTable table;
  const Wide* powers = scale < 0 ? table.Down : table.Up;
  unsigned n = static_cast<unsigned>(scale < 0 ? -scale : scale);
  Wide result{{0, 0, 0, uint64_t(1) << 63}, -255};  // 1
  for (int i = 0; n != 0; ++i, n >>= 1)
    if (n & 1) result = Multiply(result, powers[i]);
  return result;
}

// The 15 significant digits of Mantissa × 2^BinaryExponent, rounded half away from
// zero, from an approximation good to 2^-230; false where the value lies too close
// to a half of the last digit for the approximation to tell (a tie among them).
bool NearestDigitsFast(uint64_t mantissa, int binaryExponent, DecimalDigits& result) {
  int lead = __builtin_clzll(mantissa);
  mantissa <<= lead;
  binaryExponent -= lead;
  // Scale to 15 digits before the point: the estimate of the decimal exponent may be
  // one too small, which the check below puts right.
  int scale = 14 - static_cast<int>(std::floor((binaryExponent + 63) * 0.30102999566398119521));
  for (int attempt = 0; attempt < 3; ++attempt) {
    Wide y = Multiply(PowerOfTen(scale), Wide{{0, 0, 0, mantissa}, binaryExponent - 192});
    // y = integer part . fraction, with the point `point` bits above bit 0.
    const int point = -y.Exp;
    if (point < 193 || point > 255) return false;
    const int intBits = 256 - point;  // at most 63
    const uint64_t integer = y.W[3] >> (64 - intBits);
    if (integer < 100000000000000ull) {
      ++scale;
      continue;
    }
    if (integer >= 1000000000000000ull) {
      --scale;
      continue;
    }
    // The fraction, moved to the top of 256 bits: a half is 2^255. The true value lies
    // above the approximation by less than 2^76 in these units, so below 2^255 − 2^86
    // it rounds down, from 2^255 up, and in between no decision is safe.
    uint64_t f[4];
    for (int k = 3; k >= 0; --k) f[k] = (y.W[k] << intBits) | (k > 0 ? y.W[k - 1] >> (64 - intBits) : 0);
    if (f[3] == 0x7FFFFFFFFFFFFFFFull && f[2] == ~0ull && f[1] >= 0xFFFFFFFFFFC00000ull) return false;
    uint64_t digits = integer + ((f[3] >> 63) ? 1 : 0);
    result.Exponent = 15 - scale;
    if (digits == 1000000000000000ull) {
      digits = 100000000000000ull;
      ++result.Exponent;
    }
    while (digits % 10 == 0) digits /= 10;
    result.Digits = std::to_string(digits);
    return true;
  }
  return false;
}

// The 15 significant digits of a finite nonzero value, rounded half away from zero,
// trailing zeros dropped. The exact expansion decides only where the approximation
// cannot: next to a tie, which needs a value of at most 16 significant digits and so
// a binary exponent near 0, where the expansion is short.
DecimalDigits NearestDigits(uint64_t mantissa, int binaryExponent) {
  DecimalDigits d;
  if (NearestDigitsFast(mantissa, binaryExponent, d)) return d;
  d = ExactDigits(mantissa, binaryExponent);
  RoundDigits(d, 15);
  return d;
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
  DecimalDigits d = NearestDigits(parts.Mantissa, parts.BinaryExponent);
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

uint64_t FloatToStrStepsForTesting() { return steps; }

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
