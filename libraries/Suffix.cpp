/*
 * Edits and reads one chord record in place: intervals, mask and root offset in the fixed head,
 * drawn parts packed behind it. SetNotes fills the interval fields together, while AddPart and
 * RemovePart keep partCount and the record's length in step. The part methods reach past the head,
 * so the record must lie in a buffer that holds its whole length.
 */
#include "libraries/Suffix.h"

#include "libraries/ChordLib.h"
#include "notation/FontChoices.h"

#include <algorithm>
#include <cstring>

void CSuffix::SetNotes(int root, int count, const uint8_t* notes)
{
    TSuffixRec& rec = Rec();
    const int n = std::clamp(count, 0, kMaxIntervals);
    std::memset(rec.intervals, 0, sizeof rec.intervals);
    for (int i = 0; i < n; ++i)
        rec.intervals[i] = uint8_t(notes[i] - notes[0]);
    rec.intervalCount = uint8_t(n);
    rec.mask = CChordLib::MakeMask(0, rec.intervals, n);
    // The remainder is negative when the root lies below the first note, so 144 lifts it before
    // the second remainder: root 60 over first note 64 gives -4, then 140, then 8.
    rec.rootOffset = n > 0 ? uint8_t(((root - notes[0]) % 12 + 144) % 12) : 0;
}

void CSuffix::SetRootOffset(int n)
{
    Rec().rootOffset = uint8_t(((n % 12) + 144) % 12);
}

int CSuffix::GetInterval(int i) const
{
    return i >= 0 && i < Rec().intervalCount && i < kMaxIntervals ? Rec().intervals[i] : 0;
}

int CSuffix::GetIntervals(uint8_t* buffer) const
{
    const int n = std::min<int>(Rec().intervalCount, kMaxIntervals);
    std::memcpy(buffer, Rec().intervals, std::size_t(n));
    return n;
}

bool CSuffix::HasSoundParts() const
{
    const TSuffixRec& rec = Rec();
    // The head length is tested first, so the subtraction cannot go negative; a length of 76 has
    // room for (76 - 48) / 14 = 2 parts.
    return rec.item.length >= kHeadLength &&
           int(rec.partCount) <= (rec.item.length - kHeadLength) / int(sizeof(TSuffixPart)) &&
           rec.intervalCount <= kMaxIntervals;
}

TSuffixPart* CSuffix::GetPart(int i)
{
    if (i < 0 || i >= Rec().partCount)
        return nullptr;
    return reinterpret_cast<TSuffixPart*>(reinterpret_cast<unsigned char*>(this) + kHeadLength +
                                          i * int(sizeof(TSuffixPart)));
}

const TSuffixPart* CSuffix::GetPart(int i) const
{
    return const_cast<CSuffix*>(this)->GetPart(i);
}

void CSuffix::AddPart(const TSuffixPart& part)
{
    TSuffixRec& rec = Rec();
    auto* at = reinterpret_cast<unsigned char*>(this) + kHeadLength +
               rec.partCount * int(sizeof(TSuffixPart));
    std::memcpy(at, &part, sizeof part);
    ++rec.partCount;
    // A record of 62 bytes already has room for its first part, so the length grows only once the
    // parts reach beyond it.
    rec.item.length =
        int16_t(std::max<int>(rec.item.length, kHeadLength + rec.partCount * int(sizeof part)));
}

void CSuffix::RemovePart(int i)
{
    TSuffixRec& rec = Rec();
    if (i < 0 || i >= rec.partCount)
        return;
    auto* at = reinterpret_cast<unsigned char*>(GetPart(i));
    const int after = (rec.partCount - i - 1) * int(sizeof(TSuffixPart));
    std::memmove(at, at + sizeof(TSuffixPart), std::size_t(after));
    --rec.partCount;
    rec.item.length = int16_t(rec.item.length - int(sizeof(TSuffixPart)));
}

void CSuffix::ReplacePartFont(int element, int riseChange, const TFontSpec& font, bool glyph)
{
    for (int i = 0; i < GetPartCount(); ++i) {
        TSuffixPart& part = *GetPart(i);
        if (part.element != element)
            continue;
        part.rise = int16_t(part.rise + riseChange);
        if (glyph)
            part.font = gMusicFont;
        else if (part.font.font == gMusicFont.font)
            part.font = font;
    }
}
