#pragma once
// Text rules of the instrument definitions: names and titles are normalised when set, list
// titles compare ignoring letter case (ASCII), and numbers read from files never overflow.
#include <cstdint>
#include <string>
#include <string_view>

// Trimmed of white space at both ends; "=" becomes "-", ";" becomes "," and a double quote a
// single quote (the three have a meaning in a definition file).
std::string NormaliseInstrName(std::string_view text);
// -1, 0 or 1 comparing ASCII letters ignoring case.
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualNoCase(std::string_view a, std::string_view b)
{
    return CompareNoCase(a, b) == 0;
}
// The text with its ASCII capitals made small: two folded texts compare byte by byte in the
// order CompareNoCase gives the texts.
std::string FoldCaseText(std::string_view text);
// True when text begins with prefix, ignoring case.
bool StartsNoCase(std::string_view text, std::string_view prefix);
// The decimal number at the start of text (blanks and a sign allowed first, as C's strtol):
// false when no digit follows; a value beyond 32 bits is held at the nearest end of that range.
bool ParseInstrNumber(std::string_view text, int32_t& value);
// The number's decimal text ("-1" stays "-1").
std::string DecimalText(long value);
