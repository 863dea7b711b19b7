#include "platform/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <type_traits>

namespace {

// UTF-16 in the machine's byte order, without a byte-order mark.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
const char* const Utf16 = "UTF-16LE";
#else
const char* const Utf16 = "UTF-16BE";
#endif

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

// A name without case, hyphens and underscores: "utf8", "iso88591".
std::string Plain(const std::string& name) {
  std::string plain;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    plain += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return plain;
}

template <class Char>
bool AllAscii(std::basic_string_view<Char> text) {
  for (Char c : text)
    if (static_cast<std::make_unsigned_t<Char>>(c) >= 0x80) return false;
  return true;
}

// Converts all of in with a converter into out (Unit: char or char16_t), which starts
// with room for size units and grows as needed.
// At an input that the converter refuses, invalid(in) may consume some of it and add
// what stands for it to out; without it, or where it returns false, the conversion
// ends there and false is returned. reversible is cleared where the converter reports
// a conversion that cannot be undone.
template <class Unit, class Invalid>
bool Convert(iconv_t cd, std::string_view in, size_t size, std::basic_string<Unit>& out,
             bool& reversible, Invalid&& invalid) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* from = const_cast<char*>(in.data());
  size_t fromLeft = in.size();
  size_t done = 0;  // units written
  out.resize(size + 16);
  bool flushed = false;
  while (true) {
    char* to = reinterpret_cast<char*>(out.data() + done);
    size_t toLeft = (out.size() - done) * sizeof(Unit);
    // Once the input is used up, the converter ends its shift state.
    const size_t result = fromLeft > 0 ? iconv(cd, &from, &fromLeft, &to, &toLeft)
                                       : iconv(cd, nullptr, nullptr, &to, &toLeft);
    done = static_cast<size_t>(to - reinterpret_cast<char*>(out.data())) / sizeof(Unit);
    if (result != static_cast<size_t>(-1)) {
      if (result > 0) reversible = false;
      if (fromLeft > 0) continue;
      if (flushed) break;
      flushed = true;
      continue;
    }
    if (errno == E2BIG) {
      out.resize(out.size() * 2 + 16);
      continue;
    }
    if ((errno != EILSEQ && errno != EINVAL) || !invalid(from, fromLeft, out, done)) {
      out.resize(done);
      return false;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(done);
  return true;
}

// Adds one unit to out at done, growing it where it is full.
template <class Unit>
void Put(std::basic_string<Unit>& out, size_t& done, Unit unit) {
  if (done == out.size()) out.resize(out.size() * 2 + 16);
  out[done++] = unit;
}

}  // namespace

TCodePage::TCodePage(const std::string& name) : name_(name), utf8_(Plain(name) == "utf8") {
  decoder_ = iconv_open(Utf16, name.c_str());
  encoder_ = iconv_open(name.c_str(), Utf16);
  usable_ = decoder_ != NoConverter && encoder_ != NoConverter;
  if (!usable_) return;
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
  std::u16string text, expected(ascii.begin(), ascii.end());
  std::string back;
  asciiKept_ = Decode(ascii, text, false) && text == expected && Encode(text, back, false) && back == ascii;
}

TCodePage::~TCodePage() {
  if (decoder_ != NoConverter) iconv_close(decoder_);
  if (encoder_ != NoConverter) iconv_close(encoder_);
}

bool TCodePage::Decode(std::string_view bytes, std::u16string& text, bool lossy) const {
  if (asciiKept_ && AllAscii(bytes)) {
    text.assign(bytes.begin(), bytes.end());
    return true;
  }
  if (!usable_) {
    text.clear();
    return false;
  }
  bool exact = true, reversible = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool converted = Convert(decoder_, bytes, bytes.size(), text, reversible,
                                   [&](char*& from, size_t& left, std::u16string& out, size_t& done) {
                                     if (!lossy) return false;
                                     exact = false;
                                     ++from;
                                     --left;
                                     Put(out, done, u'\uFFFD');
                                     return true;
                                   });
    if (!converted) return false;
  }
  if (!exact || lossy) return exact && reversible;
  // Exact only where the text gives the same bytes back: a code page may read two
  // sequences as one character.
  std::string back;
  return reversible && Encode(text, back, false) && back == bytes;
}

bool TCodePage::Encode(std::u16string_view text, std::string& bytes, bool lossy) const {
  if (asciiKept_ && AllAscii(text)) {
    bytes.assign(text.begin(), text.end());
    return true;
  }
  if (!usable_) {
    bytes.clear();
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string_view units(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  bool exact = true, reversible = true;
  const bool converted = Convert(encoder_, units, text.size(), bytes, reversible,
                                 [&](char*& from, size_t& left, std::string& out, size_t& done) {
                                   if (!lossy || left < sizeof(char16_t)) return false;
                                   exact = false;
                                   // One character: a surrogate pair, or one unit.
                                   char16_t unit[2];
                                   std::memcpy(unit, from, std::min(left, sizeof unit));
                                   const bool pair = left >= sizeof unit && unit[0] >= 0xD800 &&
                                                     unit[0] < 0xDC00 && unit[1] >= 0xDC00 &&
                                                     unit[1] < 0xE000;
                                   const size_t skip = (pair ? 2 : 1) * sizeof(char16_t);
                                   from += skip;
                                   left -= skip;
                                   Put(out, done, '?');
                                   return true;
                                 });
  return converted && exact && reversible;
}

namespace {

// The code page the environment's locale names; UTF-8 where it names none of its own
// or is not installed (the C library then runs in "C").
std::string EnvironmentCodePage() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return "UTF-8";
  const std::string name = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  const std::string plain = Plain(name);
  if (plain.empty() || plain == "ansix3.41968" || plain == "ascii" || plain == "usascii") return "UTF-8";
  return name;
}

}  // namespace

const TCodePage& LocaleCodePage() {
  static const TCodePage* const page = [] {
    auto* found = new TCodePage(EnvironmentCodePage());
    if (found->Usable()) return found;
    delete found;
    return new TCodePage("UTF-8");
  }();
  return *page;
}
