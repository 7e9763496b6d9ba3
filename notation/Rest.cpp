/*
 * Looks up a rest's glyph, line and dot height by value code and packs its fields into single
 * bytes. Note entry fills the record through InitFromValues; later edits change the line or the
 * last byte, where the staff offset and the link bits share room, so their setters mask out each
 * other's bits.
 */
#include "notation/Rest.h"

#include <algorithm>

namespace {

constexpr int kGlyphs[CRest::kValueCount] = {96, 97, 98, 99, 100, 101, 102, 103, 104};
constexpr int kDefaultLines[CRest::kValueCount] = {0, 0, 0, 0, 1, -1, -1, -3, -4};
constexpr int kDotOffsets[CRest::kValueCount] = {1, 1, 1, 1, 0, 2, 4, 6, 9};
constexpr int kQuarterCode = 3;

int Code(int valueCode)
{
    // The tables are indexed without a further check, so a code outside 0-8 becomes 3 here.
    return valueCode >= 0 && valueCode < CRest::kValueCount ? valueCode : kQuarterCode;
}

} // namespace

int CRest::GetGlyph(int valueCode)
{
    return kGlyphs[Code(valueCode)];
}

int CRest::GetDefaultLine(int valueCode)
{
    return kDefaultLines[Code(valueCode)];
}

int CRest::GetDotOffset(int valueCode)
{
    return kDotOffsets[Code(valueCode)];
}

void CRest::SetStaffOffset(int offset)
{
    TRestRec& rec = Rec();
    // Three signed bits hold -4 to 3: an offset of -1 becomes 7 in bits 5-7 (0xE0), which
    // GetStaffOffset shifts back to -1.
    rec.linkStaff =
        static_cast<uint8_t>((rec.linkStaff & 0x1F) | ((offset & 7) << kRestStaffShift));
}

void CRest::SetLink(uint8_t bit, bool on)
{
    TRestRec& rec = Rec();
    rec.linkStaff = static_cast<uint8_t>(on ? rec.linkStaff | (bit & kRestLinkMask)
                                            : rec.linkStaff & ~(bit & kRestLinkMask));
}

void CRest::InitFromValues(const TRestEntry& entry)
{
    TRestRec& rec = Rec();
    // Palette value 14 gives code 3. Unlike the table look-ups, a value out of range goes to the
    // nearest end, so 25 gives 8.
    const int code = std::clamp(entry.paletteValue - kRestPaletteBase, 0, kValueCount - 1);
    rec.item.item.kind = kKind;
    rec.tupletDivisor = static_cast<uint8_t>(entry.tupletDivisor);
    rec.tupletMultiplier = static_cast<uint8_t>(entry.tupletMultiplier);
    rec.rhythm = static_cast<uint8_t>((rec.rhythm & 0x3F) | ((entry.dots & 3) << kRhythmDotShift));
    rec.value = static_cast<uint8_t>((rec.value & 0x0F) | (code << kValueCodeShift));
    int line = GetDefaultLine(code);
    if (entry.ownStep)
        line = entry.step;
    else if (entry.step > 2)
        line += 8;
    else if (entry.step < -3)
        line -= 8;
    rec.line = static_cast<int8_t>(std::clamp(line, -128, 127));
    rec.item.flags |= kItemNew;
}

void CRest::DragLine(int dy)
{
    if (dy == 0)
        return;
    const int line = Rec().line + (dy < 0 ? 1 : -1);
    Rec().line = static_cast<int8_t>(std::clamp(line, -128, 127));
}
