/*
 * Works out how many glyph positions a key change takes, from the new key, the previous key and
 * the cancel mode packed into the flags. Both counts first pass the previous key through
 * CountedPreviousKey, so a change that cancels nothing is counted as if it came from C.
 */
#include "notation/KeySig.h"

#include "notation/PitchSpeller.h"

namespace {

constexpr int kFirstSharpKey = 8;

bool IsSharpKey(int key)
{
    return key >= kFirstSharpKey;
}

} // namespace

void CKeySig::SetCancelMode(int mode)
{
    TKeySigRec& rec = Rec();
    rec.flags =
        static_cast<uint8_t>((rec.flags & ~kKeySigCancelMask) | ((mode & 3) << kKeySigCancelShift));
}

int CKeySig::CountedPreviousKey() const
{
    const int previous = Rec().previousKey;
    if (GetCancelMode() == kCancelNone || previous == Rec().key)
        return 0;
    return previous;
}

int CKeySig::CountSymbols() const
{
    const int16_t newKey = Rec().key;
    const int16_t previous = static_cast<int16_t>(CountedPreviousKey());
    if (GetCancelMode() == kCancelAll) {
        // Both on the same side (C counts with the flat keys) and the new key no smaller: the
        // new key's accidentals overwrite the old ones, so they are not shown twice.
        if (IsSharpKey(previous) == IsSharpKey(newKey) && newKey >= previous)
            return CPitchSpeller::GetAccidentalCount(newKey);
        return CPitchSpeller::GetAccidentalCount(previous) +
               CPitchSpeller::GetAccidentalCount(newKey);
    }
    return CPitchSpeller::CountKeySymbols(previous, newKey);
}

int CKeySig::CountNaturals() const
{
    const int16_t newKey = Rec().key;
    const int16_t previous = static_cast<int16_t>(CountedPreviousKey());
    if (previous == 0)
        return 0;
    // The total covers naturals and new accidentals together, so taking off the new key's own
    // leaves the naturals.
    if (GetCancelMode() == kCancelChanged)
        return CPitchSpeller::CountKeySymbols(previous, newKey) -
               CPitchSpeller::GetAccidentalCount(newKey);
    return CPitchSpeller::GetAccidentalCount(previous);
}

int CKeySig::GetOwnSymbolCount() const
{
    int count = CountSymbols();
    if (HasNaturalsApart())
        count -= CountNaturals();
    return count;
}
