/*
 * Builds a verse record in a zeroed byte vector: MakeVerse sizes it from the text, font and
 * syllable counts, constructs the item over it and appends text and tables in the order the record
 * expects. AsVerse looks at the same bytes as a verse, so its reference lasts until the vector is
 * resized or destroyed.
 */
#pragma once
// Lyric verses built for tests: a verse record of kind 13 with its text, font table and
// syllables laid out as the lyric editor leaves them.
#include "model/KindRegistry.h"
#include "notation/LyricLine.h"

#include <cstring>
#include <string>
#include <vector>

// The order is not that of TLyricSyllable: {0, 3, 0, 25, 2} is offset 0, length 3, font 0, width
// 25, carried 2.
struct TTestSyllable
{
    int16_t offset;      // first character in the verse text
    uint8_t length;      // characters
    uint8_t font = 0;    // font table index
    int16_t width = 0;   // cached width, 0 unmeasured
    uint8_t carried = 0; // the two carried bits
};

inline std::vector<unsigned char> MakeVerse(const std::string& text,
                                            const std::vector<TLyricFont>& fonts,
                                            const std::vector<TTestSyllable>& syllables,
                                            uint8_t verseNumber = 0, const char* name = "")
{
    const int n = static_cast<int>(text.size());
    const int f = static_cast<int>(fonts.size());
    const int s = static_cast<int>(syllables.size());
    const int length = static_cast<int>(CLyricLine::GetLengthFor(n, f, s));
    std::vector<unsigned char> bytes(std::size_t(length), 0);
    reinterpret_cast<TScoreItemRec*>(bytes.data())->length = static_cast<int16_t>(length);
    ConstructItemOfKind(CLyricLine::kKind, bytes.data());
    auto& verse = *reinterpret_cast<CLyricLine*>(bytes.data());
    verse.Rec().verse = verseNumber;
    verse.SetName(name);
    verse.Rec().textLength = static_cast<int16_t>(n);
    verse.Rec().syllableCount = static_cast<int16_t>(s);
    std::memcpy(bytes.data() + CLyricLine::kFixedLength, text.data(), text.size());
    // Without text or syllables there are no tables, and fonts passed in are dropped; "abc" alone
    // gives 50 + 3 bytes.
    if (s == 0 || n == 0)
        return bytes;
    unsigned char* p = bytes.data() + CLyricLine::kFixedLength + n;
    const int16_t count = static_cast<int16_t>(f);
    std::memcpy(p, &count, 2);
    p += 2;
    for (const TLyricFont& font : fonts) {
        std::memcpy(p, &font, sizeof(font));
        p += sizeof(font);
    }
    for (const TTestSyllable& t : syllables) {
        // Font index and carried bits share the last byte, the carried ones in its low two bits.
        TLyricSyllable syllable{t.offset, t.width, t.length,
                                uint8_t((t.font << kSyllableFontShift) | (t.carried & 3))};
        std::memcpy(p, &syllable, sizeof(syllable));
        p += sizeof(syllable);
    }
    return bytes;
}

inline CLyricLine& AsVerse(std::vector<unsigned char>& bytes)
{
    return *reinterpret_cast<CLyricLine*>(bytes.data());
}
