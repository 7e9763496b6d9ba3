/*
 * Converts between a number and its decimal name with no offset, so "0" finds 0 and 127 is named
 * "127"; n stays unchanged when the text is refused.
 */
#include "InstrMgr/NumericNames0to127.h"

#include "InstrMgr/InstrText.h"

bool CNumericNames0to127::FindName(const char* text, int& n) const
{
    int32_t value = 0;
    if (!ParseInstrNumber(text, value) || value < 0 || value > 127)
        return false;
    n = value - 0;
    return true;
}

std::string CNumericNames0to127::GetEntryText(int n) const
{
    return DecimalText(long(n) + 0);
}
