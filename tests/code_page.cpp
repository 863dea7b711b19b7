// Code pages of names and comment text: bytes to UTF-16 and back, exactly (false
// where a byte or a character has no counterpart) or with stand-ins (U+FFFD, '?').
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"

namespace {

using namespace std::string_literals;

TEST(CodePage, ConvertsBothWaysAndTellsWhatItCannot) {
  const struct {
    const char* page;
    std::string bytes;
    std::u16string text;
    bool exact;  // the bytes are text of the code page, and the text has bytes in it
  } cases[] = {
      {"ISO-8859-1", "caf\xE9 M\xFC" "ll", u"caf\u00E9 M\u00FCll", true},
      {"ISO-8859-1", "\0a\0\xFF\0"s, u"\0a\0\u00FF\0"s, true},
      {"KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4", u"\u041F\u0440\u0438\u0432\u0435\u0442", true},
      // Two bytes a character one way, one unit the other.
      {"EUC-JP", "\xA4\xB3\xA4\xF3 ok", u"\u3053\u3093 ok", true},
      // 0xAE and 0xD2 are no characters of Greek.
      {"ISO-8859-7", "\xE1\xAE\xD2\xE2", u"\u03B1\uFFFD\uFFFD\u03B2", false},
      {"UTF-8", "caf\xC3\xA9 \xC3", u"caf\u00E9 \uFFFD", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.page) + ": " + c.bytes);
    const TCodePage page(c.page);
    ASSERT_TRUE(page.Usable());
    std::u16string text;
    EXPECT_EQ(page.Decode(c.bytes, text, false), c.exact);
    EXPECT_TRUE(page.Decode(c.bytes, text, true) == c.exact);
    EXPECT_EQ(text, c.text);
    if (!c.exact) continue;
    std::string bytes;
    EXPECT_TRUE(page.Encode(c.text, bytes, false));
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST(CodePage, ACharacterWithoutBytesFailsOrBecomesAQuestionMark) {
  const struct {
    const char* page;
    std::u16string text;
    std::string lossy;
  } cases[] = {
      {"ISO-8859-1", u"\u0436uk \u00FC", "?uk \xFC"},
      {"ISO-8859-1", u"a\U0001F600b", "a?b"},             // a surrogate pair is one character
      {"ISO-8859-1", u"a\xD800" u"b\xDC00", "a?b?"},      // lone surrogates
      {"KOI8-R", u"\u00E9t\u00E9", "?t?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page + std::string(": ") + c.lossy);
    const TCodePage page(c.page);
    std::string bytes;
    EXPECT_FALSE(page.Encode(c.text, bytes, false));
    EXPECT_FALSE(page.Encode(c.text, bytes, true));
    EXPECT_EQ(bytes, c.lossy);
  }
}

TEST(CodePage, EveryByteOfLatin1AndALongTextGoBothWays) {
  const TCodePage page("ISO-8859-1");
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  std::string bytes;
  for (int i = 0; i < 4000; ++i) bytes += every;  // a megabyte, grown into as it converts
  std::u16string text;
  ASSERT_TRUE(page.Decode(bytes, text, false));
  ASSERT_EQ(text.size(), bytes.size());
  for (size_t i = 0; i < 256; ++i) EXPECT_EQ(text[i], i);
  std::string back;
  ASSERT_TRUE(page.Encode(text, back, false));
  EXPECT_TRUE(back == bytes);
}

TEST(CodePage, NamesOfUtf8AndAnUnknownCodePage) {
  EXPECT_TRUE(TCodePage("UTF-8").IsUtf8());
  EXPECT_TRUE(TCodePage("utf8").IsUtf8());
  EXPECT_FALSE(TCodePage("ISO-8859-1").IsUtf8());
  const TCodePage unknown("NO-SUCH-CODE-PAGE");
  EXPECT_FALSE(unknown.Usable());
  std::u16string text;
  EXPECT_FALSE(unknown.Decode("\xE9", text, true));
}

}  // namespace
