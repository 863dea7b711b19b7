// Text between the program's 8-bit strings (file names, comment text, captions) and
// Qt. The strings are in the code page of the user's locale: under a UTF-8 locale Qt's
// own local 8-bit text; under another (ISO-8859-1, KOI8-R) the C library's conversion,
// since Qt takes every locale's text as UTF-8.
#pragma once

#include <QString>
#include <string>

// Bytes that begin no character of the code page become U+FFFD.
QString FromLocal(const std::string& bytes);
// A character that the code page has no bytes for becomes '?'.
std::string ToLocal(const QString& text);

// The text of bytes that are text of the code page, a byte-order mark included; false
// where they are not.
bool FromLocalExactly(const std::string& bytes, QString& text);
// The bytes of a text; false where a character of it has none in the code page.
bool ToLocalExactly(const QString& text, std::string& bytes);

// The name of a file chosen in Qt's file dialog. Qt lists and opens the file system's
// names as UTF-8 under every locale, so a listed file that has its name only in that
// form keeps it; any other name is taken in the code page, and one with a character
// the code page cannot store raises Exception.
std::string ChosenFileName(const QString& path);
