// The one pair of conversions between extended reals and text, and text to integer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/X87.h"

// The user's decimal separator as found at start ('.' until InitDecimalSeparator runs).
extern char DecimalSeparator;
void InitDecimalSeparator();  // from the C library's current locale (after setlocale)

// General form, 15 significant digits: 0.212, -0.212, 0.0001, 1E-5, 1.5E20, 1E15.
std::string FloatToStr(Extended value);
// Test hook: the limb products FloatToStr has done in this process, a measure of its work.
uint64_t FloatToStrStepsForTesting();
// Optional blanks, sign, digits with the separator, optional exponent; anything else,
// or a value beyond the extended range, raises EConvertError.
Extended StrToFloat(const std::string& text);
// Decimal, or hexadecimal after "$", "x", "X", "0x", "0X"; 32-bit; else EConvertError.
int32_t StrToInt(const std::string& text);
