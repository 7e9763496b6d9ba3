#pragma once
// A symbol (kind 22): one character placed in a bar - a character of a text font, a music-font
// glyph (drawn through the document's font map), or a dashed barline through the system. The
// sustain-pedal glyphs send pedal messages when played, and the fermatas hold the music.
//
// What holds: a barline symbol has no character and belongs to the system, not to a staff; a
// fermata's hold length of 0 stands for 10, which playback reads without writing it back.
#include "model/BarItem.h"
#include "notation/FontSpec.h"
#include "resources/CommandIds.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TSymbolRec
{
    TBarItemRec item;   // kind 22
    int16_t x;          // layout units from the x of the bar position
    int16_t y;          // layout units from the staff's middle line
    uint8_t flags;      // kSymbol* bits; bit 3 and bits 4-7 carried
    uint8_t carried;    // kept unchanged
    uint8_t code;       // the character
    uint8_t holdLength; // fermatas: how long playback holds; 0 stands for 10
    TFontSpec font;     // the character's style (a glyph's: the music font, set when measured)
};
static_assert(sizeof(TSymbolRec) == 28);
static_assert(offsetof(TSymbolRec, flags) == 18);
static_assert(offsetof(TSymbolRec, code) == 20);
static_assert(offsetof(TSymbolRec, font) == 22);

constexpr uint8_t kSymbolBarline = 0x01; // a dashed barline, no character
constexpr uint8_t kSymbolGlyph = 0x02;   // a music-font glyph
constexpr uint8_t kSymbolCentred = 0x04; // centred on its position

// What playback makes of a symbol.
struct TSymbolEvent
{
    bool hold;          // a fermata's hold (else a call of the item's Perform when due)
    int16_t time;       // ticks from the bar's start
    uint8_t holdLength; // for a hold
};

class CSymbol : public CBarItem
{
public:
    static constexpr uint8_t kKind = 22;
    static constexpr int16_t kLength = sizeof(TSymbolRec);
    static constexpr uint8_t kPedalDown = 208;
    static constexpr uint8_t kPedalUp = 209;
    static constexpr uint8_t kFermata = 178;
    static constexpr uint8_t kFermataBelow = 179;
    static constexpr uint8_t kDefaultHold = 10;
    // A fermata's hold follows its time by this many ticks.
    static constexpr int kHoldDelay = 20;

    TSymbolRec& Rec() { return *reinterpret_cast<TSymbolRec*>(this); }
    const TSymbolRec& Rec() const { return *reinterpret_cast<const TSymbolRec*>(this); }

    bool IsBarline() const { return (Rec().flags & kSymbolBarline) != 0; }
    bool IsGlyph() const { return (Rec().flags & kSymbolGlyph) != 0; }
    bool IsCentred() const { return (Rec().flags & kSymbolCentred) != 0; }
    bool IsFermata() const { return Rec().code == kFermata || Rec().code == kFermataBelow; }
    // The hold length playback uses: 0 stands for 10.
    uint8_t GetHoldLength() const
    {
        return Rec().holdLength != 0 ? Rec().holdLength : kDefaultHold;
    }
    // The event playback queues for the symbol; false when its playback is off (mute bit).
    bool GetPlaybackEvent(TSymbolEvent& event) const;

    // Where the character stands (x of its bar position and offset, y of its offset).
    POINT GetOrigin() const;
    // The character's box (with the staff context set); a glyph's font becomes the music font.
    RECT GetCharBounds();
};
