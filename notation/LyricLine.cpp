/*
 * Reads and checks a verse whose text, font table and syllable table lie one after another behind
 * a fixed part. GetTables tests the counts against the record length and works out the offsets;
 * the readers of text, fonts and syllables go through it, so a record with bad counts gives them
 * nothing. Repair zeroes such counts. The table pointers handed out point into the record itself.
 */
#include "notation/LyricLine.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// After a text of odd length the font count sits at an odd offset, so it is copied bytewise
// instead of read through a pointer.
int16_t LoadShort(const unsigned char* p)
{
    int16_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

} // namespace

int32_t CLyricLine::GetLengthFor(int textLength, int fontCount, int syllableCount)
{
    if (syllableCount == 0 || textLength == 0)
        return kFixedLength + int32_t(textLength);
    // For 11 characters, 1 font and 3 syllables this is 50 + 11 + 2 + 8 + 18 = 89.
    return kFixedLength + int32_t(textLength) + 2 + 8 * int32_t(fontCount) +
           6 * int32_t(syllableCount);
}

bool CLyricLine::GetTables(TLyricTables& tables) const
{
    tables = TLyricTables{};
    const int length = Header().length;
    if (length < kFixedLength)
        return false;
    const int n = Rec().textLength;
    const int s = Rec().syllableCount;
    if (n < 0 || s < 0 || kFixedLength + n > length)
        return false;
    tables.textLength = n;
    if (s == 0 || n == 0) {
        tables.needed = kFixedLength + n;
        return true;
    }
    const int countAt = kFixedLength + n;
    // The font count must itself lie inside the record before it can be read; only then can the
    // whole length be checked.
    if (countAt + 2 > length)
        return false;
    const int f = LoadShort(Bytes() + countAt);
    if (f < 0 || GetLengthFor(n, f, s) > length)
        return false;
    tables.syllableCount = s;
    tables.fontCount = f;
    // With 11 characters and 1 font, the count is at 61, the fonts at 63 and the syllables at 71.
    tables.fontsOffset = countAt + 2;
    tables.syllablesOffset = tables.fontsOffset + 8 * f;
    tables.needed = static_cast<int>(GetLengthFor(n, f, s));
    return true;
}

int16_t CLyricLine::GetNeededLength() const
{
    TLyricTables tables;
    if (!GetTables(tables))
        return Header().length;
    return static_cast<int16_t>(tables.needed);
}

bool CLyricLine::Repair()
{
    if (Header().length < kFixedLength)
        return false;
    Rec().name[kNameSize - 1] = 0;
    TLyricTables tables;
    if (GetTables(tables))
        return true;
    Rec().syllableCount = 0;
    Rec().textLength = 0;
    return false;
}

void CLyricLine::SetName(const char* name)
{
    // Clearing first leaves the last byte zero whatever is copied, but it also means name must not
    // point into this record's own name.
    std::memset(Rec().name, 0, kNameSize);
    if (name)
        std::memcpy(Rec().name, name, strnlen(name, kNameSize - 1));
}

std::string CLyricLine::GetName() const
{
    return std::string(Rec().name, strnlen(Rec().name, kNameSize - 1));
}

std::string CLyricLine::GetText() const
{
    TLyricTables tables;
    if (!HasSyllables() || !GetTables(tables))
        return std::string();
    return std::string(reinterpret_cast<const char*>(Bytes() + kFixedLength),
                       std::size_t(tables.textLength));
}

TLyricFont* CLyricLine::GetFontTable(int& count)
{
    return const_cast<TLyricFont*>(std::as_const(*this).GetFontTable(count));
}

const TLyricFont* CLyricLine::GetFontTable(int& count) const
{
    TLyricTables tables;
    count = 0;
    // An empty font table still gives a non-null pointer, with count 0, so callers must go by the
    // count.
    if (!GetTables(tables) || tables.syllableCount == 0)
        return nullptr;
    count = tables.fontCount;
    return reinterpret_cast<const TLyricFont*>(Bytes() + tables.fontsOffset);
}

TLyricSyllable* CLyricLine::GetSyllable(int n)
{
    return const_cast<TLyricSyllable*>(std::as_const(*this).GetSyllable(n));
}

const TLyricSyllable* CLyricLine::GetSyllable(int n) const
{
    TLyricTables tables;
    if (!GetTables(tables) || n < 0 || n >= tables.syllableCount)
        return nullptr;
    return reinterpret_cast<const TLyricSyllable*>(Bytes() + tables.syllablesOffset + 6 * n);
}

int CLyricLine::GetSyllableStart(const TLyricSyllable& syllable) const
{
    const int n = std::max<int>(Rec().textLength, 0);
    return std::clamp<int>(syllable.offset, 0, n);
}

std::string CLyricLine::GetSyllableText(const TLyricSyllable& syllable) const
{
    const std::string text = GetText();
    const int n = static_cast<int>(text.size());
    const int start = std::clamp<int>(syllable.offset, 0, n);
    // A syllable at 8 with length 5 in a text of 10 gives 2 characters. Using start as the lower
    // limit keeps the length from going negative.
    const int end = std::clamp<int>(syllable.offset + syllable.length, start, n);
    return text.substr(std::size_t(start), std::size_t(end - start));
}

int CLyricLine::GetSyllableFontIndex(const TLyricSyllable& syllable) const
{
    int count = 0;
    GetFontTable(count);
    if (count == 0)
        return -1;
    // A value of 0x0A gives index 2, its low two bits being the separator kind; in a table of 2
    // fonts that falls back to index 0.
    const int index = syllable.fontAndFlag >> kSyllableFontShift;
    return index < count ? index : 0;
}
