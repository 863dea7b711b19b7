/*
 * Converts between the locale's 8-bit strings and QString, reading LocaleCodePage() on each call:
 * a UTF-8 page goes through Qt's local 8-bit functions, any other through the page's Decode and
 * Encode over UTF-16. The lenient forms pass true and always give a result; the exact forms pass
 * false and return the page's verdict.
 */
#include "platform/qt/LocalText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <sys/stat.h>

#include "platform/CodePage.h"
#include "platform/Errors.h"

namespace {

const char* const UnstorableName = "The file name holds characters the locale's code page cannot store";

QString FromUtf16(const std::u16string& text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string_view Utf16Of(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

std::string BytesOf(const QByteArray& b) { return std::string(b.constData(), static_cast<size_t>(b.size())); }

}  // namespace

QString FromLocal(const std::string& bytes) {
  const TCodePage& page = LocaleCodePage();
  if (page.IsUtf8()) return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
  std::u16string text;
  page.Decode(bytes, text, true);
  return FromUtf16(text);
}

std::string ToLocal(const QString& text) {
  const TCodePage& page = LocaleCodePage();
  if (page.IsUtf8()) return BytesOf(text.toLocal8Bit());
  std::string bytes;
  page.Encode(Utf16Of(text), bytes, true);
  return bytes;
}

bool FromLocalExactly(const std::string& bytes, QString& text) {
  const TCodePage& page = LocaleCodePage();
  if (page.IsUtf8()) {
    // Stateless, so nothing carries over between calls; ConvertInitialBom keeps a leading
    // byte-order mark as a character instead of dropping it.
    QStringDecoder decoder(QStringDecoder::System,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
  }
  std::u16string decoded;
  const bool exact = page.Decode(bytes, decoded, false);
  text = FromUtf16(decoded);
  return exact;
}

bool ToLocalExactly(const QString& text, std::string& bytes) {
  const TCodePage& page = LocaleCodePage();
  if (page.IsUtf8()) {
    bytes = BytesOf(text.toLocal8Bit());
    return true;
  }
  return page.Encode(Utf16Of(text), bytes, false);
}

std::string ChosenFileName(const QString& path) {
  if (LocaleCodePage().IsUtf8()) return ToLocal(path);
  std::string bytes;
  const bool storable = ToLocalExactly(path, bytes);
  struct stat st;
  // A name already on disk in the code page's bytes wins; lstat finds it even as a dangling
  // symbolic link.
  if (storable && lstat(bytes.c_str(), &st) == 0) return bytes;
  // Otherwise a file Qt finds under its UTF-8 name keeps those bytes, so the file opened is the
  // one listed.
  if (QFileInfo::exists(path)) return BytesOf(QFile::encodeName(path));
  // A new name the code page cannot store is refused rather than created under altered bytes.
  if (!storable) throw Exception(UnstorableName);
  return bytes;
}
