#pragma once
// CSuffix (item kind 14): one chord of the chord library - its intervals above its lowest note,
// which of them is the root, the chord's pitch mask (its identity), and the parts its suffix is
// drawn from (texts and music-font glyphs with font and offsets). A 48-byte head and 14 bytes per
// part; the record's length follows its parts, but a record read from a file is never shorter
// than 62 bytes.
#include "model/ItemRecord.h"
#include "model/ScoreItem.h"
#include "notation/FontSpec.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TSuffixPart
{
    int16_t gap;  // twentieths of a drawing unit from the end of the previous part
    int16_t rise; // twentieths of a drawing unit from the baseline, up negative
    TFontSpec font;
    uint8_t element; // element code (texts, glyphs, or a character from 32 on)
    uint8_t zero[3];
};
static_assert(sizeof(TSuffixPart) == 14);

struct __attribute__((packed, may_alias)) TSuffixRec
{
    TScoreItemRec item; // kind 14
    uint16_t mask;      // the chord's pitch mask over its own lowest note
    uint8_t rootOffset; // pitch classes from the lowest note up to the root, 0-11
    uint8_t partCount;
    uint8_t intervalCount; // at most 12
    uint8_t reserved13;
    int16_t reserved14;
    int32_t reserved16;
    uint8_t intervals[28]; // semitones above the lowest note; the first is 0
};
static_assert(sizeof(TSuffixRec) == 48);
static_assert(offsetof(TSuffixRec, mask) == 8);
static_assert(offsetof(TSuffixRec, intervals) == 20);

class CSuffix : public CScoreItem
{
public:
    static constexpr uint8_t kKind = 14;
    static constexpr int16_t kHeadLength = sizeof(TSuffixRec);
    static constexpr int16_t kMinLength = 62;
    static constexpr int kMaxIntervals = 12;

    TSuffixRec& Rec() { return *reinterpret_cast<TSuffixRec*>(this); }
    const TSuffixRec& Rec() const { return *reinterpret_cast<const TSuffixRec*>(this); }

    // Intervals from the notes (at most 12) and the root offset of the root over the first note.
    void SetNotes(int root, int count, const uint8_t* notes);
    void SetRootOffset(int n);
    int GetRootOffset() const { return Rec().rootOffset; }
    uint16_t GetChordType() const { return Rec().mask; }
    bool IsInverted() const { return Rec().rootOffset != 0; }
    int GetInterval(int i) const;
    int GetIntervals(uint8_t* buffer) const;
    int GetPartCount() const { return Rec().partCount; }
    TSuffixPart* GetPart(int i);
    const TSuffixPart* GetPart(int i) const;
    // The record must have room for one more part (the caller sized it): length +14, count +1.
    void AddPart(const TSuffixPart& part);
    void RemovePart(int i);
    void ClearParts() { Rec().partCount = 0; }
    // Every part of the element: rise changed; a glyph element gets the music font, a text
    // element that had the music font gets the given font.
    void ReplacePartFont(int element, int riseChange, const TFontSpec& font, bool glyph);
    // The parts that fit the record (a file may claim more than it holds).
    bool HasSoundParts() const;
};
