#pragma once
// An expression (kind 37): a text that may be extended by a line to a point in a later bar, and
// that acts when played - a tempo change, a patch change or a controller message. Its text is its
// own when it has one, else the name of its playback kind ("Expr", "Tempo", "Patch", "Ctrl").
//
// What holds: the own text follows the fixed record, zero-ended, and its stored part (characters
// and zero, plus one more zero when the character count is even) has even length and lies inside
// the record; a record whose text does not fit is refused (GetText empty) and, once checked
// (Repair), marked deleted.
#include "model/BarItem.h"
#include "notation/FontSpec.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct __attribute__((packed, may_alias)) TExpressionRec
{
    TBarItemRec item;      // kind 37
    int16_t x;             // layout units: the text from the x of the item's bar position
    int16_t y;             // layout units: the text's baseline from the staff's middle line
    int16_t barSpan;       // bars from the start bar to the line's end bar
    int16_t endPosition;   // 1/1024 of the end bar
    int16_t endX;          // layout units from the x of the end position
    int16_t endY;          // layout units added to the y offset for the line
    uint8_t playback;      // bits 4-7 playback kind; kExpr* bits; bit 0 carried
    uint8_t line;          // kExprExtractAll, kExprPrintText; bits 2-4 line type, 5-7 end cap
    int16_t timeOffset;    // ticks added to the item's time for playback
    int32_t playbackValue; // tempo (low 16 bits), patch word, or controller number and value
    TFontSpec font;        // the text's style
};
static_assert(sizeof(TExpressionRec) == 40);
static_assert(offsetof(TExpressionRec, x) == 14);
static_assert(offsetof(TExpressionRec, endY) == 24);
static_assert(offsetof(TExpressionRec, playback) == 26);
static_assert(offsetof(TExpressionRec, line) == 27);
static_assert(offsetof(TExpressionRec, timeOffset) == 28);
static_assert(offsetof(TExpressionRec, playbackValue) == 30);
static_assert(offsetof(TExpressionRec, font) == 34);

// The playback byte.
constexpr uint8_t kExprNew = 0x02;       // set on new expressions until retiming takes it
constexpr uint8_t kExprLineShown = 0x04; // the line to the end point is drawn
constexpr uint8_t kExprOwnText = 0x08;   // the text follows the record
constexpr int kExprKindShift = 4;
// The line byte.
constexpr uint8_t kExprExtractAll = 0x01; // extracted onto every track's part
constexpr uint8_t kExprPrintText = 0x02;  // drawn on paper
constexpr int kExprLineTypeShift = 2;     // 3 bits: 0 solid, 1 dashed, 2 dotted
constexpr int kExprEndCapShift = 5;       // 3 bits: 0 none, 1 up, 2 down, 3 up and down

// Playback kinds.
constexpr int kExprPlayNone = 0;
constexpr int kExprPlayTempo = 1;
constexpr int kExprPlayPatch = 2;
constexpr int kExprPlayController = 3;

class CExpression : public CBarItem
{
public:
    static constexpr uint8_t kKind = 37;
    static constexpr int16_t kFixedLength = sizeof(TExpressionRec);
    // Names of the playback kinds: string kKindNameBase + kind.
    static constexpr int kKindNameBase = 6202;
    static constexpr int kKindCount = 4;
    static constexpr int16_t kNewFontSize = 9;
    static constexpr int16_t kNewYOffset = -360;

    TExpressionRec& Rec() { return *reinterpret_cast<TExpressionRec*>(this); }
    const TExpressionRec& Rec() const { return *reinterpret_cast<const TExpressionRec*>(this); }

    int GetPlaybackKind() const { return Rec().playback >> kExprKindShift; }
    bool HasOwnText() const { return (Rec().playback & kExprOwnText) != 0; }
    bool IsLineShown() const { return (Rec().playback & kExprLineShown) != 0; }
    bool PrintsText() const { return (Rec().line & kExprPrintText) != 0; }
    int GetLineType() const { return (Rec().line >> kExprLineTypeShift) & 7; }
    int GetEndCap() const { return Rec().line >> kExprEndCapShift; }
    void SetLineType(int type);
    void SetEndCap(int cap);

    // A new expression: playback kind and value, the new bit, no own text, no line, line type
    // dashed, no time offset, the text face at 9 points, 360 layout units above the staff, the
    // line's end at its own position.
    void InitPlayback(int kind, int32_t value);

    // The whole 32-bit playback value.
    int32_t GetPlaybackValue() const { return Rec().playbackValue; }
    int16_t GetTempo() const;
    // The controller message's data bytes (the value's low two bytes), seven bits each.
    uint8_t GetControllerNumber() const;
    uint8_t GetControllerValue() const;

    // The own text; empty when there is none or it does not fit in the record.
    std::string GetText() const;
    // Sets the own text (at most 255 characters; the record must have room for it: see
    // GetLengthForText); an empty text clears the own-text bit. Returns the new length.
    int16_t SetText(const std::string& text);
    // The text that is drawn: the own text, or the playback kind's name.
    std::string GetDisplayText() const;
    // The record length a text of n characters needs.
    static int16_t GetLengthForText(int n);
    // The record length the content needs (the record's own length when the text does not fit).
    int16_t GetNeededLength() const;
    // Checks the own text against the record's length; a record it does not fit is marked
    // deleted. False then.
    bool Repair();
};
