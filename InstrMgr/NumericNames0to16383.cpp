/*
 * Converts between numbers and their decimal names, with a second scan of the text that checks
 * what follows the digits.
 */
#include "InstrMgr/NumericNames0to16383.h"

#include "InstrMgr/InstrText.h"

#include <cstring>

bool CNumericNames0to16383::FindName(const char* text, int& n) const
{
    int32_t value = 0;
    if (!ParseInstrNumber(text, value) || value < 0 || value > 16383)
        return false;
    // what follows the digits must be nothing or a blank
    const char* end = text;
    // The scan passes blanks, one sign and the digits, so "12a" is refused here whatever
    // ParseInstrNumber makes of it.
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end == '+' || *end == '-')
        ++end;
    while (*end >= '0' && *end <= '9')
        ++end;
    if (*end != 0 && *end != ' ' && *end != '\t')
        return false;
    n = value;
    return true;
}

std::string CNumericNames0to16383::GetEntryText(int n) const
{
    return DecimalText(n);
}
