#pragma once
// A tempo mark (kind 28): an optional text (a tempo word) followed by a metronome mark - a note,
// "=" and a number, or a note, "=" and a second note (a metric modulation) - optionally in
// parentheses. It keeps the tempo in beats of its beat note per minute and the equivalent
// quarter-note tempo that playback sends to the MIDI engine; a bar takes its tempo from the
// quarter-note tempo of a tempo mark at time 0 in its own item list.
//
// What holds: both tempos set through SetValue lie in 10-500; the text is read only up to its
// 31 bytes, whether or not a zero byte ends it.
#include "model/BarItem.h"
#include "notation/FontSpec.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct __attribute__((packed, may_alias)) TTempoRec
{
    TBarItemRec item;     // kind 28
    uint8_t mark;         // kTempo* bits; bits 4-7 the beat note value (0 breve ... 7 64th)
    uint8_t markSize;     // points: the metronome mark's note glyphs
    int16_t quarterTempo; // quarter notes per minute, 10-500: what playback sends
    int16_t tempo;        // beat notes per minute, 10-500
    int16_t x;            // layout units: the mark's start from the x of its bar position
    int16_t y;            // layout units: its baseline from the staff's middle line
    TFontSpec textFont;   // the text's style
    int16_t markX;        // layout units: the metronome mark after the text
    int16_t markY;        // layout units: the metronome mark against the text
    TFontSpec markFont;   // the style of "=", the number and the parentheses
    char text[31];        // zero-ended unless all 31 bytes are used
    uint8_t modulation;   // kTempoDetached, kTempoSecondNote, kTempoSecondDotted; bits 4-7 value
};
static_assert(sizeof(TTempoRec) == 72);
static_assert(offsetof(TTempoRec, mark) == 14);
static_assert(offsetof(TTempoRec, quarterTempo) == 16); // CBar reads it for the bar's tempo
static_assert(offsetof(TTempoRec, tempo) == 18);
static_assert(offsetof(TTempoRec, textFont) == 24);
static_assert(offsetof(TTempoRec, markX) == 30);
static_assert(offsetof(TTempoRec, markFont) == 34);
static_assert(offsetof(TTempoRec, text) == 40);
static_assert(offsetof(TTempoRec, modulation) == 71);

// The mark byte.
constexpr uint8_t kTempoTextShown = 0x01;
constexpr uint8_t kTempoMarkShown = 0x02;
constexpr uint8_t kTempoDotted = 0x04;
constexpr uint8_t kTempoParentheses = 0x08;
constexpr int kTempoValueShift = 4;
// The modulation byte (the record's last).
constexpr uint8_t kTempoDetached = 0x01;
constexpr uint8_t kTempoSecondNote = 0x04;
constexpr uint8_t kTempoSecondDotted = 0x08;

class CBar;
class CTrkBar;

class CTempo : public CBarItem
{
public:
    static constexpr uint8_t kKind = 28;
    static constexpr int16_t kLength = sizeof(TTempoRec);
    static constexpr int16_t kMinTempo = 10;
    static constexpr int16_t kMaxTempo = 500;
    static constexpr uint8_t kDefaultMarkSize = 16;
    static constexpr int kTextSize = 31;
    // Music-font codes: note glyphs are 64 + note value, the augmentation dot 199.
    static constexpr int kNoteGlyphBase = 64;
    static constexpr int kDotGlyph = 199;
    static constexpr int kSpaceGlyph = 32;
    // Note values.
    static constexpr int kQuarter = 3;
    static constexpr int kEighth = 4;

    TTempoRec& Rec() { return *reinterpret_cast<TTempoRec*>(this); }
    const TTempoRec& Rec() const { return *reinterpret_cast<const TTempoRec*>(this); }

    // Builds a default tempo mark in the caller's memory (at least kLength bytes): a visible,
    // detached quarter = tempo mark (the tempo taken as it is, for both fields), mark size 16,
    // 480 layout units above the staff, second note an eighth, both styles the program's text
    // font. Returns it.
    static CTempo* MakeDefault(void* memory, int16_t tempo);

    int GetBeatValue() const { return Rec().mark >> kTempoValueShift; }
    bool IsDotted() const { return (Rec().mark & kTempoDotted) != 0; }
    bool IsTextShown() const { return (Rec().mark & kTempoTextShown) != 0; }
    bool IsMarkShown() const { return (Rec().mark & kTempoMarkShown) != 0; }
    bool HasParentheses() const { return (Rec().mark & kTempoParentheses) != 0; }
    bool IsDetached() const { return (Rec().modulation & kTempoDetached) != 0; }
    bool ShowsSecondNote() const { return (Rec().modulation & kTempoSecondNote) != 0; }
    bool IsSecondDotted() const { return (Rec().modulation & kTempoSecondDotted) != 0; }
    int GetSecondValue() const { return Rec().modulation >> kTempoValueShift; }
    int16_t GetQuarterTempo() const { return Rec().quarterTempo; }

    // The text, never beyond its 31 bytes.
    std::string GetText() const;
    // The quarter-note tempo of a tempo on a beat note: (beat ticks, times 3/2 when dotted) x
    // tempo / 480, in 10-500.
    static int16_t QuarterTempoOf(int beatValue, bool dotted, int tempo);

    // The two rectangles of the mark, with the staff context current (see GetBoundsOn): the
    // text's (empty when the text is not shown or empty) and the metronome mark's.
    void GetParts(RECT& text, RECT& mark);
    // Raises the mark, never lowers it, so that its baseline stands a step above the notes of
    // the track-bar it is drawn over (their heads, stems and beams): those whose places the
    // bar's narrowest spacing can bring under its text and metronome mark, whose width is
    // reckoned from their sizes and characters.
    void RaiseOverNotes(CTrkBar& trkBar, const CBar& bar);
    void Paint();
};
