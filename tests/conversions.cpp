#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <locale.h>
#include <string>

#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "support/Random.h"
#include "support/ReferenceFloatText.h"

namespace {

// Every test leaves the separator as it found it.
class Conversions : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = DecimalSeparator; }
  void TearDown() override { DecimalSeparator = saved_; }

 private:
  char saved_ = '.';
};

Extended FromBytes(const unsigned char (&bytes)[10]) {
  Extended v = 0;
  std::memcpy(&v, bytes, 10);
  return v;
}

// Each text must fail with the conversion error that quotes it unchanged.
template <typename Convert>
void ExpectRejected(Convert convert, const std::string* begin, const std::string* end, const char* what) {
  for (const std::string* text = begin; text != end; ++text) {
    try {
      convert(*text);
      ADD_FAILURE() << "accepted '" << *text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + *text + "' is not a valid " + what + " value");
    }
  }
}

// --- float to text ---------------------------------------------------------

struct FloatText {
  Extended Value;
  const char* Text;
};

const FloatText FloatTexts[] = {
    {0.212L, "0.212"},
    {-0.212L, "-0.212"},
    {2.718L, "2.718"},
    {1.5L, "1.5"},
    {0.1L, "0.1"},
    {1.0L, "1"},
    {10.0L, "10"},
    {100.0L, "100"},
    {1000000.0L, "1000000"},
    {123456.789L, "123456.789"},
    {0.00012345L, "0.00012345"},
    {0.0001L, "0.0001"},
    {0.00001L, "1E-5"},
    {-0.000015L, "-1.5E-5"},
    {1.5e20L, "1.5E20"},
    {1e15L, "1E15"},
    {1e16L, "1E16"},
    {1e100L, "1E100"},
    {-2.5e-100L, "-2.5E-100"},
    {999999999999999.0L, "999999999999999"},
    {123456789012345.0L, "123456789012345"},
    {-100000000000001.0L, "-100000000000001"},
    {0.0L, "0"},
    {-0.0L, "0"},
    // More than 15 digits: rounded to 15, then trailing zeros dropped.
    {0.333333333333333333333L, "0.333333333333333"},
    {0.666666666666666666667L, "0.666666666666667"},
    {1.41421356237309504880L, "1.4142135623731"},
    {3.14159265358979323846L, "3.14159265358979"},
    {1234567890123456789.0L, "1.23456789012346E18"},
    {12345678901234567.0L, "1.23456789012346E16"},
    {0.000999999999999999999L, "0.001"},
    {999999999999999.9L, "1E15"},
    // An exact half at the sixteenth digit goes away from zero.
    {100000000000000.5L, "100000000000001"},
    {-100000000000000.5L, "-100000000000001"},
    {9999999999999995.0L, "1E16"},
    {LDBL_MAX, "1.18973149535723E4932"},
    {LDBL_MIN, "3.36210314311209E-4932"},
    {LDBL_TRUE_MIN, "3.64519953188247E-4951"},
};

TEST_F(Conversions, FloatToStrExamples) {
  DecimalSeparator = '.';
  for (const FloatText& c : FloatTexts) EXPECT_EQ(FloatToStr(c.Value), c.Text) << c.Text;
}

TEST_F(Conversions, FloatToStrUsesTheSeparator) {
  DecimalSeparator = ',';
  const FloatText cases[] = {
      {2.718L, "2,718"}, {-0.212L, "-0,212"}, {0.0001L, "0,0001"}, {1.5e20L, "1,5E20"},
      {1e-5L, "1E-5"},   {100.0L, "100"},     {0.0L, "0"},         {123456.789L, "123456,789"},
  };
  for (const FloatText& c : cases) EXPECT_EQ(FloatToStr(c.Value), c.Text) << c.Text;
}

TEST_F(Conversions, FloatToStrOfValuesThatAreNoNumbers) {
  EXPECT_EQ(FloatToStr(std::numeric_limits<Extended>::infinity()), "INF");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<Extended>::infinity()), "-INF");
  EXPECT_EQ(FloatToStr(std::numeric_limits<Extended>::quiet_NaN()), "NAN");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<Extended>::quiet_NaN()), "NAN");
  // Bytes a file may hold that the unit refuses as operands: an unnormal (exponent set,
  // integer bit clear) and a pseudo-infinity.
  const unsigned char unnormal[10] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F};
  const unsigned char pseudoInfinity[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F};
  EXPECT_EQ(FloatToStr(FromBytes(unnormal)), "NAN");
  EXPECT_EQ(FloatToStr(FromBytes(pseudoInfinity)), "NAN");
  // A pseudo-denormal (exponent 0, integer bit set) is the smallest normal value.
  const unsigned char pseudoDenormal[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0};
  EXPECT_EQ(FloatToStr(FromBytes(pseudoDenormal)), "3.36210314311209E-4932");
}

// The ten bytes of a value: mantissa with its integer bit, then sign and exponent.
Extended FromParts(uint64_t mantissa, unsigned signAndExponent) {
  unsigned char bytes[10];
  std::memcpy(bytes, &mantissa, 8);
  bytes[8] = signAndExponent & 0xFF;
  bytes[9] = (signAndExponent >> 8) & 0xFF;
  return FromBytes(bytes);
}

void ExpectAsTheExactExpansion(Extended v) {
  unsigned char bytes[10];
  std::memcpy(bytes, &v, 10);
  char pattern[32];
  std::snprintf(pattern, sizeof pattern, "%02X%02X %02X%02X%02X%02X%02X%02X%02X%02X", bytes[9], bytes[8], bytes[7],
                bytes[6], bytes[5], bytes[4], bytes[3], bytes[2], bytes[1], bytes[0]);
  ASSERT_EQ(FloatToStr(v), ReferenceFloatToStr(v)) << pattern;
}

// The text of every value is the one its whole exact decimal expansion gives: random
// patterns over the whole exponent range (every class of pattern among them), the
// neighbours of the powers of ten where the digit count changes, and exact ties at the
// sixteenth digit with their neighbours.
TEST_F(Conversions, FloatToStrGivesTheTextOfTheExactExpansion) {
  TXorShift next;
  for (char separator : {'.', ','}) {
    DecimalSeparator = separator;
    for (int i = 0; i < 1500; ++i) ExpectAsTheExactExpansion(FromParts(next(), static_cast<unsigned>(next())));
  }
  DecimalSeparator = '.';
  // Magnitudes within 2^±2000, where the expansion stays short enough to try many.
  for (int i = 0; i < 40000; ++i) {
    uint64_t mantissa = next();
    if (i % 3 != 0) mantissa |= 1ull << 63;
    if (i % 5 == 0) mantissa &= ~0ull << (next() % 64);  // few significant bits
    ExpectAsTheExactExpansion(FromParts(mantissa, (16383 - 2000 + static_cast<unsigned>(next() % 4000)) |
                                                      ((i & 1) ? 0x8000u : 0u)));
  }
  // Denormals and pseudo-denormals, the smallest magnitudes.
  for (int i = 0; i < 60; ++i) {
    ExpectAsTheExactExpansion(FromParts(next() >> (next() % 64), 0));
    ExpectAsTheExactExpansion(FromParts(next() | (1ull << 63), 0));
  }
  for (uint64_t m : {1ull, 2ull, 3ull, ~0ull >> 1, 1ull << 63, ~0ull}) {
    ExpectAsTheExactExpansion(FromParts(m, 0));
    ExpectAsTheExactExpansion(FromParts(m, 0x7FFE));
    ExpectAsTheExactExpansion(FromParts(m | (1ull << 63), 1));
  }
  // The nearest values to powers of ten and one step either side of them.
  for (int k = -4950; k <= 4932; k += (k > -30 && k < 30) ? 1 : 61) {
    Extended p = StrToFloat("1E" + std::to_string(k));
    for (Extended v : {p, std::nextafter(p, 0.0L), std::nextafter(p, LDBL_MAX)}) ExpectAsTheExactExpansion(v);
  }
  // Exact ties: k × 2^-j with k odd has the expansion k × 5^j / 10^j, sixteen digits
  // ending in 5 when k × 5^j lies in [10^15, 10^16); and whole ties d5 × 10^j.
  for (int i = 0; i < 4000; ++i) {
    const int j = 1 + static_cast<int>(next() % 22);
    uint64_t five = 1;
    for (int n = 0; n < j; ++n) five *= 5;
    const uint64_t low = (1000000000000000ull + five - 1) / five, high = 10000000000000000ull / five;
    if (high <= low) continue;
    const uint64_t k = (low + next() % (high - low)) | 1;
    if (k >= high) continue;
    const Extended tie = std::ldexp(static_cast<Extended>(k), -j);
    for (Extended v : {tie, -tie, std::nextafter(tie, 0.0L), std::nextafter(tie, LDBL_MAX)})
      ExpectAsTheExactExpansion(v);
  }
  for (int i = 0; i < 2000; ++i) {
    const uint64_t d = 100000000000000ull + next() % 900000000000000ull;
    Extended tie = static_cast<Extended>(d * 10 + 5);
    for (int j = 0, n = static_cast<int>(next() % 4); j < n; ++j) tie *= 10;
    for (Extended v : {tie, std::nextafter(tie, 0.0L), std::nextafter(tie, LDBL_MAX)}) ExpectAsTheExactExpansion(v);
  }
}

// Every pattern costs about the same bounded work, tiny and huge magnitudes included:
// no conversion builds the value's whole expansion of thousands of digits.
TEST_F(Conversions, FloatToStrDoesBoundedWorkForEveryMagnitude) {
  TXorShift next;
  const unsigned exponents[] = {0, 1, 100, 1000, 4000, 8000, 12000, 16383, 20000, 25000, 30000, 32766};
  for (unsigned exponent : exponents) {
    for (int i = 0; i < 20; ++i) {
      const Extended v = FromParts(next() | (1ull << 63), exponent);
      const uint64_t before = FloatToStrStepsForTesting();
      FloatToStr(v);
      EXPECT_LE(FloatToStrStepsForTesting() - before, 1000u) << "exponent field " << exponent;
    }
  }
}

// --- text to float ---------------------------------------------------------

struct TextFloat {
  const char* Text;
  Extended Value;
};

TEST_F(Conversions, StrToFloatAccepts) {
  DecimalSeparator = '.';
  const TextFloat cases[] = {
      {"0", 0.0L},
      {"1.5", 1.5L},
      {"  1.5  ", 1.5L},
      {"+1.5e-3", 0.0015L},
      {"-2.5E+2", -250.0L},
      {"1e5", 1e5L},
      {"007", 7.0L},
      {"1.", 1.0L},
      {".5", 0.5L},
      {"-.25", -0.25L},
      {"0.1", 0.1L},
      {"0.212", 0.212L},
      {"0.002", 0.002L},
      {"2.718", 2.718L},
      {"1E-5", 1e-5L},
      {"1.4142135623731", 1.4142135623731L},
      {"3.14159265358979323846264338327950288", 3.14159265358979323846264338327950288L},
      {"1e-5000", 0.0L},
      {"3.6451995318824746025e-4951", LDBL_TRUE_MIN},
      {"1.18973149535723176502e4932", LDBL_MAX},
      {"1e000000000000000000000000000001", 10.0L},
  };
  for (const TextFloat& c : cases) {
    Extended v = 0;
    EXPECT_NO_THROW(v = StrToFloat(c.Text)) << c.Text;
    EXPECT_EQ(v, c.Value) << c.Text;
  }
  EXPECT_TRUE(std::signbit(StrToFloat("-0")));
}

TEST_F(Conversions, StrToFloatRejects) {
  DecimalSeparator = '.';
  const std::string cases[] = {
      "",       " ",      "1-2",   "1.2.3",  "inf",   "nan",    "INF",    "0x10",  "$10",
      "1,5",    "e5",     ".",     "-",      "+",     "1e",     "1e+",    "1 5",   "- 1",
      "1e5.0",  "\t1",    "1\t",   "1.5x",   "++1",   "1.5e3e", "--1",    "1..5",  "1e 5",
      "1e5000", "-1e5000", "1.2e4932", "1e99999999999999999999",
  };
  ExpectRejected(StrToFloat, std::begin(cases), std::end(cases), "floating point");
  EXPECT_THROW(StrToFloat(std::string("1\0", 2)), EConvertError);
}

TEST_F(Conversions, StrToFloatWithTheCommaSeparator) {
  DecimalSeparator = ',';
  EXPECT_EQ(StrToFloat("0,002"), 0.002L);
  EXPECT_EQ(StrToFloat(" -1,5e3 "), -1500.0L);
  EXPECT_EQ(StrToFloat("7"), 7.0L);
  EXPECT_THROW(StrToFloat("0.002"), EConvertError);
  EXPECT_THROW(StrToFloat("1,2,3"), EConvertError);
}

TEST_F(Conversions, FailedConversionLeavesTheUnitClean) {
  EXPECT_THROW(StrToFloat("1e5000"), EConvertError);
  EXPECT_NO_THROW(fpu::Add(1.0L, 2.0L));
  EXPECT_EQ(StrToFloat("1e-5000"), 0.0L);
  EXPECT_NO_THROW(fpu::Mul(3.0L, 2.0L));
}

// --- round trip --------------------------------------------------------------

// The C library's reader and printer in the C locale, as an independent oracle.
struct ClassicLocale {
  ClassicLocale() : locale(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {}
  ~ClassicLocale() { freelocale(locale); }
  std::string Print15(Extended v) const {
    locale_t old = uselocale(locale);
    char text[64];
    std::snprintf(text, sizeof text, "%.14Le", v);
    uselocale(old);
    return text;
  }
  Extended Read(const std::string& text) const { return strtold_l(text.c_str(), nullptr, locale); }
  locale_t locale;
};

TEST_F(Conversions, RoundTripKeepsFifteenDigits) {
  DecimalSeparator = '.';
  ClassicLocale classic;
  TXorShift next;
  for (int i = 0; i < 4000; ++i) {
    uint64_t mantissa = next() | (1ull << 63);
    // Mostly ordinary magnitudes, sometimes anywhere in the normal range.
    int exponent = (i % 8 == 0) ? 1 + static_cast<int>(next() % 32765) : 16383 - 80 + static_cast<int>(next() % 160);
    unsigned char bytes[10];
    std::memcpy(bytes, &mantissa, 8);
    unsigned signExponent = exponent | ((i & 1) ? 0x8000u : 0u);
    bytes[8] = signExponent & 0xFF;
    bytes[9] = signExponent >> 8;
    Extended v = FromBytes(bytes);

    std::string text = FloatToStr(v);
    Extended back = StrToFloat(text);
    ASSERT_EQ(back, classic.Read(classic.Print15(v))) << text;
    ASSERT_EQ(FloatToStr(back), text);
  }
}

TEST_F(Conversions, FifteenDigitTextsSurviveTheRoundTrip) {
  DecimalSeparator = '.';
  const char* texts[] = {"0.212", "-2.718", "1.5E20", "1E-5", "999999999999999", "0.000123456789012345",
                         "1.23456789012346E-300", "-9.99999999999999E4931", "0.1", "123456789.012345"};
  for (const char* text : texts) EXPECT_EQ(FloatToStr(StrToFloat(text)), text);
}

// --- the user's locale ---------------------------------------------------------

// Compiles a comma locale into a temporary folder; empty when the system cannot.
std::string MakeCommaLocale() {
  char folder[] = "/tmp/tolvo-locale-XXXXXX";
  if (!mkdtemp(folder)) return "";
  std::string command = std::string("localedef -i de_DE -f UTF-8 ") + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return "";
  return folder;
}

TEST_F(Conversions, CommaLocaleOfTheCLibrary) {
  std::string folder = MakeCommaLocale();
  if (folder.empty()) GTEST_SKIP() << "no comma locale can be built here";
  std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  setenv("LOCPATH", folder.c_str(), 1);
  bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  unsetenv("LOCPATH");
  if (!switched) GTEST_SKIP() << "comma locale not loaded";

  InitDecimalSeparator();
  EXPECT_EQ(DecimalSeparator, ',');
  EXPECT_EQ(StrToFloat("0,002"), 0.002L);
  EXPECT_THROW(StrToFloat("0.002"), EConvertError);
  EXPECT_EQ(FloatToStr(2.718L), "2,718");

  // The separator the program found, not the C library's, decides.
  DecimalSeparator = '.';
  EXPECT_EQ(StrToFloat("0.1"), 0.1L);
  EXPECT_EQ(StrToFloat("1.5e-3"), 0.0015L);
  EXPECT_THROW(StrToFloat("0,1"), EConvertError);
  EXPECT_EQ(FloatToStr(0.1L), "0.1");

  std::setlocale(LC_NUMERIC, previous.c_str());
  InitDecimalSeparator();
  EXPECT_EQ(DecimalSeparator, '.');
  std::system(("rm -rf " + folder).c_str());
}

// --- text to integer -----------------------------------------------------------

struct TextInt {
  const char* Text;
  int32_t Value;
};

TEST_F(Conversions, StrToIntAccepts) {
  const TextInt cases[] = {
      {"0", 0},
      {"26", 26},
      {"$1A", 26},
      {"$1a", 26},
      {"x1A", 26},
      {"X1a", 26},
      {"0x1A", 26},
      {"0X1A", 26},
      {"0x7FFFFFFF", INT32_MAX},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {" 12", 12},
      {"   -12", -12},
      {"+12", 12},
      {"-0", 0},
      {"0x0", 0},
      {"00", 0},
      {"0000000000000000000012", 12},
      {"$000000001A", 26},
      // A sign in front of a hexadecimal form negates its 32-bit pattern.
      {"-$10", -16},
      {"+$10", 16},
      {"-0x80000000", INT32_MIN},
      {"-$FFFFFFFF", 1},
  };
  for (const TextInt& c : cases) {
    int32_t v = 0;
    EXPECT_NO_THROW(v = StrToInt(c.Text)) << c.Text;
    EXPECT_EQ(v, c.Value) << c.Text;
  }
}

TEST_F(Conversions, StrToIntRejects) {
  const std::string cases[] = {
      "",     " ",    "2147483648", "-2147483649", "$100000000", "12 ", "1.5", "1e3", "$",
      "0x",   "x",    "-",          "+",           "$G",         "0x1G", "12a", "$-1", "- 1",
      "--1",  "\t12", "1 2",        "0x-1",        "$ 1",        "00x1A", "$$1", "99999999999999999999999",
      "0x1A ",
  };
  ExpectRejected(StrToInt, std::begin(cases), std::end(cases), "integer");
  EXPECT_THROW(StrToInt(std::string("1\0", 2)), EConvertError);
}

}  // namespace
