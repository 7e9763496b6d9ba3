#pragma once
// A sung syllable (kind 24): a lyric under a note. It names its verse (an element of the score's
// lyric array) and a syllable of that verse by index, and carries only its placement and its
// connector flags; its characters and fonts are the verse's. It is drawn at its verse's line of
// the staff, either from its note or centred between its note and the next, with a hyphen or
// extender line to the next note (into the next bar, and on to the next system, when the flags
// say so).
//
// What holds: a syllable whose verse or syllable no longer exists marks itself deleted the next
// time it is drawn or measured (the track-bar's compaction then removes it). The lyric row selects
// one of the staff's eight verse lines; a row outside 0-7 is held to that range.
#include "model/BarItem.h"

#include <cstddef>
#include <cstdint>

class CLyricLine;
struct TLyricSyllable;

struct __attribute__((packed, may_alias)) TLyricRec
{
    TBarItemRec item;    // kind 24
    uint8_t connector;   // kLyric* bits; bits 3-7 carried
    uint8_t carried;     // carried unchanged
    int16_t x;           // layout units from the x of the bar position
    int16_t y;           // layout units added to the verse line
    int16_t centreShift; // item units (points at 100 percent) added when centred
    int16_t verse;       // index into the score's lyric array
    int16_t syllable;    // index into the verse's syllables
    int16_t row;         // the staff's verse line 0-7
};
static_assert(sizeof(TLyricRec) == 28);
static_assert(offsetof(TLyricRec, connector) == 14);
static_assert(offsetof(TLyricRec, x) == 16);
static_assert(offsetof(TLyricRec, y) == 18);
static_assert(offsetof(TLyricRec, centreShift) == 20);
static_assert(offsetof(TLyricRec, verse) == 22);
static_assert(offsetof(TLyricRec, syllable) == 24);
static_assert(offsetof(TLyricRec, row) == 26);

// Connector bits.
constexpr uint8_t kLyricCentred = 0x01; // centred between this note and the next
constexpr uint8_t kLyricLine = 0x02;    // a hyphen or extender line to the next note
constexpr uint8_t kLyricNextBar = 0x04; // the next note is in the next bar

// Where a syllable is drawn: shared by the drawing, the bounds and the hit test.
struct TLyricPlacement
{
    int x = 0;      // points: the syllable's anchor (the text's centre when centred)
    int y = 0;      // points: the baseline
    int half = 0;   // points: half the staff's line spacing
    int ascent = 0; // points, of the syllable's font
    int descent = 0;
    int textLeft = 0; // points: where the text starts
    int textEnd = 0;  // points: where the text (or the extender-only anchor) ends
    bool extenderOnly = false;
    bool hasLine = false;   // a line is drawn (bit 1)
    int lineY = 0;          // points
    int lineStart = 0;      // points
    int lineEnd = 0;        // points
    int pen = 0;            // 1/20 point
    bool continues = false; // the line goes on on the next system
    RECT box{};             // the selection rectangle, which is also the bounds
};

class CLyric : public CBarItem
{
public:
    static constexpr uint8_t kKind = 24;
    static constexpr int16_t kLength = sizeof(TLyricRec);
    // NextNoteX's answer when there is no next note.
    static constexpr int kNoNote = -32767;
    static constexpr int kRowCount = 8;

    TLyricRec& Rec() { return *reinterpret_cast<TLyricRec*>(this); }
    const TLyricRec& Rec() const { return *reinterpret_cast<const TLyricRec*>(this); }

    bool IsCentred() const { return (Rec().connector & kLyricCentred) != 0; }
    bool HasLine() const { return (Rec().connector & kLyricLine) != 0; }
    bool EndsInNextBar() const { return (Rec().connector & kLyricNextBar) != 0; }
    int GetRow() const;

    // The verse and syllable the item names; null (and the item marked deleted) when either
    // does not exist or the verse has no text.
    CLyricLine* FindVerse(TLyricSyllable*& syllable);

    // The x (points) of the next note the syllable's line or centring runs to: the first live
    // note of its voice after it in the current track-bar (with bit 2, the first in the same
    // track's next bar, or the bar's right edge in the score's last bar); unless any is set a
    // tied note does not count. kNoNote when there is none.
    int NextNoteX(bool any);

    // Lays the syllable out in the current bar and staff, drawing it when draw is set; false
    // when there is nothing to draw (no context, or the syllable deleted itself).
    bool Place(TLyricPlacement& placement, bool draw);

private:
    // The line's continuation on the next system (bit 2 in the last bar of a system).
    void DrawContinuation(const TLyricPlacement& placement);
};
