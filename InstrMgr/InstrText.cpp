/*
 * Holds the text helpers that the name lists and instruments rely on for names, ordering and
 * numbers. Letter case is folded for ASCII only and without the locale, and CompareNoCase and
 * FoldCaseText share one fold, so that a sort by either gives the same order.
 */
#include "InstrMgr/InstrText.h"

#include <cstdio>

namespace {

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

std::string NormaliseInstrName(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    // Blanks inside the name stay: " A=B; C " becomes "A-B, C". Text of blanks only becomes empty.
    std::string name(text.substr(first, last - first));
    for (char& c : name) {
        if (c == '=')
            c = '-';
        else if (c == ';')
            c = ',';
        else if (c == '"')
            c = '\'';
    }
    return name;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue; // titles that share a long beginning compare byte by byte first
        // Unsigned, so that bytes above 127 come after ASCII, as they do when std::string compares
        // folded texts.
        const unsigned char x = static_cast<unsigned char>(FoldCase(a[i]));
        const unsigned char y = static_cast<unsigned char>(FoldCase(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // A text that begins the other comes first: "Bass" before "Bass 2".
    return a.size() < b.size() ? -1 : 1;
}

std::string FoldCaseText(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = FoldCase(c);
    return folded;
}

bool StartsNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool ParseInstrNumber(std::string_view text, int32_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // On false, value is left as it was.
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return false;
    int64_t number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10 + (text[i] - '0');
        // Held one above INT32_MAX so that -2147483648 can still be reached; a positive number is
        // brought down to 2147483647 below. Text after the digits is ignored: "12abc" gives 12.
        if (number > INT32_MAX + int64_t(1))
            number = INT32_MAX + int64_t(1); // held: more digits change nothing
    }
    if (negative)
        number = -number;
    if (number > INT32_MAX)
        number = INT32_MAX;
    value = static_cast<int32_t>(number);
    return true;
}

std::string DecimalText(long value)
{
    // Room for a 64-bit long: 20 characters and the end zero.
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}
