#pragma once
// A lyric verse (kind 13): one element of the score's lyric array. It holds the verse's name, its
// whole text, a table of fonts (each applying from a character of the text on) and a table of
// syllables, each naming a stretch of the text. The sung syllables in the track-bars (CLyric)
// refer to a verse and a syllable by index and draw the syllable's characters from here.
//
// What holds: the name is zero-ended within its 32 bytes; the text, the font table and the
// syllables follow the fixed record only when both the syllable count and the text length are
// not 0, and then they lie inside the record. A record whose counts do not fit in it is refused
// (GetTables false) and, once checked (Repair), loses its text. A syllable's stretch and font are
// checked when they are read: the stretch is cut to the text and an unknown font index reads the
// first font.
#include "model/ScoreItem.h"
#include "notation/FontSpec.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct __attribute__((packed, may_alias)) TLyricLineRec
{
    TScoreItemRec item;    // kind 13
    uint8_t voice;         // the voice whose notes take the syllables, 0-7
    uint8_t verse;         // verse number; the score has one more verse than the highest
    int16_t startBar;      // bar index the syllables start from
    uint8_t track;         // track index whose notes take the syllables
    uint8_t joiner;        // 1: joiner marks are hidden and the extender comes from string 9000
    char name[32];         // zero-ended
    int16_t syllableCount; // entries of the syllable table
    int16_t textLength;    // bytes of the text (no zero byte)
};
static_assert(sizeof(TLyricLineRec) == 50);
static_assert(offsetof(TLyricLineRec, voice) == 8);
static_assert(offsetof(TLyricLineRec, verse) == 9);
static_assert(offsetof(TLyricLineRec, startBar) == 10);
static_assert(offsetof(TLyricLineRec, track) == 12);
static_assert(offsetof(TLyricLineRec, joiner) == 13);
static_assert(offsetof(TLyricLineRec, name) == 14);
static_assert(offsetof(TLyricLineRec, syllableCount) == 46);
static_assert(offsetof(TLyricLineRec, textLength) == 48);

// One font table entry: from its first character on, the verse is drawn in its font.
struct __attribute__((packed, may_alias)) TLyricFont
{
    int16_t first; // index of the first character in the verse text
    TFontSpec font;
};
static_assert(sizeof(TLyricFont) == 8);

// One syllable: a stretch of the verse text.
struct __attribute__((packed, may_alias)) TLyricSyllable
{
    int16_t offset;      // index of the first character in the verse text
    int16_t width;       // item units (1/20 point unscaled); 0 until the first drawing measures it
    uint8_t length;      // characters
    uint8_t fontAndFlag; // bits 2-7 the font table index; bits 0-1 the separator kind
};
static_assert(sizeof(TLyricSyllable) == 6);

constexpr int kSyllableFontShift = 2;
constexpr uint8_t kSyllableCarriedBits = 0x03;
// The separator kinds (bits 0-1 of a syllable's flags): what the syllable is in the verse text.
constexpr uint8_t kSeparatorNone = 0;     // a syllable of text
constexpr uint8_t kSeparatorExtender = 1; // "_": the syllable before it is held on
constexpr uint8_t kSeparatorHyphen = 2;   // "-": shares the note of the syllable before it
constexpr uint8_t kSeparatorSpace = 3;    // an extra space: a note without a syllable

// Where the variable part of a verse lies (byte offsets from the record's start).
struct TLyricTables
{
    int textLength = 0;
    int syllableCount = 0;
    int fontCount = 0;
    int fontsOffset = 0;     // the first font entry
    int syllablesOffset = 0; // the first syllable
    int needed = 0;          // the record length the content needs
};

class CLyricLine : public CScoreItem
{
public:
    static constexpr uint8_t kKind = 13;
    static constexpr int16_t kFixedLength = sizeof(TLyricLineRec);
    static constexpr int kNameSize = 32;
    // Bytes of the stored fixed part: the header fields, three zero words and the name.
    static constexpr int kStoredFixedLength = 52;

    TLyricLineRec& Rec() { return *reinterpret_cast<TLyricLineRec*>(this); }
    const TLyricLineRec& Rec() const { return *reinterpret_cast<const TLyricLineRec*>(this); }

    // The length a verse of these counts needs: 50 + n without syllables or text, else
    // 50 + n + 2 + 8 f + 6 s (in 32 bits, so that a caller can refuse what does not fit).
    static int32_t GetLengthFor(int textLength, int fontCount, int syllableCount);

    // Where the text and tables lie; false when the counts do not fit in the record. A verse
    // without syllables or text has no tables (counts 0 beside its text length).
    bool GetTables(TLyricTables& tables) const;
    bool HasSyllables() const { return Rec().syllableCount != 0 && Rec().textLength != 0; }
    // The record length the content needs (the record's own length when the counts are bad).
    int16_t GetNeededLength() const;
    // Zero-ends the name; a verse whose counts do not fit in the record loses its text and
    // syllables. False then.
    bool Repair();

    // The name, at most 31 characters (SetName cuts a longer one).
    void SetName(const char* name);
    std::string GetName() const;
    // The verse's characters (empty when it has no syllables or its counts are bad).
    std::string GetText() const;
    // The font table and its entry count (null and 0 without tables).
    TLyricFont* GetFontTable(int& count);
    const TLyricFont* GetFontTable(int& count) const;
    // Syllable n, or null when n is not below the syllable count or there are no tables.
    TLyricSyllable* GetSyllable(int n);
    const TLyricSyllable* GetSyllable(int n) const;
    // The syllable's characters, cut to the text.
    std::string GetSyllableText(const TLyricSyllable& syllable) const;
    // The text index the syllable's characters start at, cut to the text.
    int GetSyllableStart(const TLyricSyllable& syllable) const;
    // The index of the syllable's font in the table (0 when its own index is not in the table);
    // -1 when the table is empty.
    int GetSyllableFontIndex(const TLyricSyllable& syllable) const;
};
