/*
 * Converts between numbers counted from 0 and names counted from 1: "1" finds 0, "128" finds 127,
 * and 127 is named "128" again.
 */
#include "InstrMgr/NumericNames1to128.h"

#include "InstrMgr/InstrText.h"

bool CNumericNames1to128::FindName(const char* text, int& n) const
{
    int32_t value = 0;
    if (!ParseInstrNumber(text, value) || value < 1 || value > 128)
        return false;
    n = value - 1;
    return true;
}

std::string CNumericNames1to128::GetEntryText(int n) const
{
    return DecimalText(long(n) + 1);
}
