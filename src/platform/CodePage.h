// The code page of the program's 8-bit text (file names, comment text) and its
// conversion to and from UTF-16.
#pragma once

#include <iconv.h>
#include <mutex>
#include <string>
#include <string_view>

// A character set as the C library names it ("ISO-8859-1", "KOI8-R", "UTF-8").
class TCodePage {
 public:
  explicit TCodePage(const std::string& name);
  ~TCodePage();
  TCodePage(const TCodePage&) = delete;
  TCodePage& operator=(const TCodePage&) = delete;

  const std::string& Name() const { return name_; }
  bool IsUtf8() const { return utf8_; }
  // False where the C library cannot convert it.
  bool Usable() const { return usable_; }

  // Bytes of the code page as UTF-16. Exact: false where a byte sequence is no
  // character of it (text is then incomplete). Lossy: each byte that begins no
  // character becomes U+FFFD, and the rest is converted.
  bool Decode(std::string_view bytes, std::u16string& text, bool lossy) const;
  // UTF-16 as bytes of the code page. Exact: false where a character has no bytes in it
  // (a lone surrogate among them). Lossy: each such character becomes '?'.
  bool Encode(std::u16string_view text, std::string& bytes, bool lossy) const;

 private:
  std::string name_;
  bool utf8_ = false, usable_ = false;
  bool asciiKept_ = false;  // bytes 0 to 127 stand for the same ASCII characters
  iconv_t decoder_ = reinterpret_cast<iconv_t>(-1), encoder_ = reinterpret_cast<iconv_t>(-1);
  mutable std::mutex mutex_;  // a converter holds its state between calls
};

// The code page of the user's locale, as the environment names it (LC_ALL, LC_CTYPE,
// LANG), read once. It is UTF-8 for a UTF-8 locale, for one that names no code page of
// its own ("C", "POSIX": 7-bit ASCII, which the toolkit takes as UTF-8 as well) and
// for one the C library cannot convert.
const TCodePage& LocaleCodePage();
