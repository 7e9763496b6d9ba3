/*
 * Gathers a run of notes and rests into a new tuplet and fills the tuplet's record. InitFromNotes
 * also changes the entries it reads, so the caller puts the two numbers into the setup first;
 * PlacementOfSetup then carries the result on to Setup, which overwrites the whole record.
 * NumberGlyphs turns a stored number into text for drawing.
 */
#include "notation/Tuplet.h"

#include "notation/Durations.h"
#include "notation/RawHead.h"

#include <cstring>

namespace {

int EntryStaffOffset(const CBarItem& item)
{
    return item.IsRest() ? item.GetStaffOffset() : item.GetHeadStaffOffset(0);
}

} // namespace

int CTuplet::InitFromNotes(CBarItem* const* notes, int count, TTupletSetup& setup)
{
    bool haveEntry = false;
    bool haveNote = false;
    int sum = 0;
    int entries = 0;
    for (int i = 0; i < count; ++i) {
        CBarItem* item = notes[i];
        if (!item || !item->IsRawHead())
            continue;
        auto& head = item->As<CRawHead>();
        // Time, position and starting staff come from the first entry even when it is a rest. Stem
        // direction and mark heights wait for a note, so a run of rests alone leaves both marks at
        // -32767.
        if (!haveEntry) {
            haveEntry = true;
            setup.time = item->Rec().time;
            setup.position = item->Rec().position;
            setup.startStaffOffset = EntryStaffOffset(*item);
        }
        if (item->IsNote()) {
            if (!haveNote) {
                haveNote = true;
                setup.stemUp = head.IsStemUp();
                setup.startMark = head.GetMarkPosition(true);
            }
            setup.endMark = head.GetMarkPosition(true);
            setup.endStaffOffset = EntryStaffOffset(*item);
        }
        setup.voice = item->GetVoice();
        setup.endPosition = item->Rec().position;
        TRawHeadRec& rec = head.Rec();
        rec.rhythm |= kRhythmInTuplet;
        rec.tupletDivisor = static_cast<uint8_t>(setup.first);
        rec.tupletMultiplier = static_cast<uint8_t>(setup.second);
        sum += CDurations::GetTicks(static_cast<int16_t>(head.GetValueCode()));
        ++entries;
    }
    // The average over the entries given (a null entry is no note of the tuplet).
    const int average = entries > 0 ? sum / entries : 0;
    setup.valueCode = CDurations::GetValueIndex(static_cast<int16_t>(average));
    return setup.valueCode;
}

void CTuplet::Setup(const TTupletPlacement& placement)
{
    Header().kind = kKind;
    InitAt(placement.voice, placement.time, placement.position);
    // Clears all that follows the item part set by InitAt, so it has to come before the field
    // writes below; numberX thereby starts at 0, the bracket's middle.
    std::memset(Bytes() + sizeof(TBarItemRec), 0, kLength - sizeof(TBarItemRec));
    TTupletRec& rec = Rec();
    rec.curve.endPosition = placement.endPosition;
    rec.hook = placement.hook;
    rec.curve.startY = placement.hook < 0 ? 240 : -120;
    rec.curve.endY = rec.curve.startY;
    rec.curve.endX = 124;
    SetStartStaffField(placement.startStaffOffset);
    SetEndStaffField(placement.endStaffOffset);
    rec.curve.startLine = placement.startLine;
    rec.curve.endLine = placement.endLine;
    static const uint8_t kStyles[] = {0, kTupletCurved, kTupletCurved | kTupletBroken,
                                      kTupletStraight, kTupletStraight | kTupletBroken};
    const int bracket = placement.bracket >= 0 && placement.bracket <= 4 ? placement.bracket : 0;
    rec.style = kStyles[bracket];
    int numberY;
    if ((rec.style & kTupletBroken) != 0)
        numberY = 0;
    else if (bracket != kBracketNone)
        numberY = -105;
    else
        numberY = 60;
    // ComputePoints adds 75 to this value, so the number of an unbroken bracket ends up at -105 +
    // 75 = -30 for a hook of 0 or more and at 105 + 75 = 180 for a negative one.
    rec.numberY = static_cast<int16_t>(placement.hook < 0 ? -numberY : numberY);
    rec.first = static_cast<uint8_t>(placement.first);
    rec.second = static_cast<uint8_t>(placement.second);
    if (placement.ratio)
        rec.style |= kTupletRatio;
    rec.spare = 0;
}

void CTuplet::NumberGlyphs(int number, char (&text)[4])
{
    // 105 gives 241, 240, 245 and the terminator, which fills the four bytes; the remainder by 10
    // drops any thousands.
    int n = 0;
    if (number >= 100)
        text[n++] = static_cast<char>(kDigitGlyph0 + number / 100 % 10);
    if (number >= 10)
        text[n++] = static_cast<char>(kDigitGlyph0 + number / 10 % 10);
    text[n++] = static_cast<char>(kDigitGlyph0 + number % 10);
    text[n] = 0;
}
