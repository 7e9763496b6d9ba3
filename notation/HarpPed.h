#pragma once
// A harp pedal mark (kind 38): the seven pedal settings of a harp (D, C, B | E, F, G, A), drawn as
// a pedal diagram (a line with a divider and one bar per pedal above, on or below it) or as
// letter names with their accidentals, in one row, in two rows, or only the marked pedals.
//
// What holds: a pedal state is -1 (flat), 0 (natural) or 1 (sharp); other values draw as sharp.
#include "model/BarItem.h"
#include "resources/CommandIds.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) THarpPedRec
{
    TBarItemRec item; // kind 38; size percent scales the diagram
    int16_t x;        // layout units from the x of the bar position
    int16_t y;        // layout units from the staff's middle line
    uint8_t display;  // EHarpDisplay
    uint8_t marked;   // display 3: bit i shows pedal i
    int8_t states[7]; // D, C, B, E, F, G, A: -1 flat, 0 natural, 1 sharp
    uint8_t carried;  // kept unchanged
};
static_assert(sizeof(THarpPedRec) == 28);
static_assert(offsetof(THarpPedRec, display) == 18);
static_assert(offsetof(THarpPedRec, states) == 20);

enum EHarpDisplay : uint8_t
{
    kHarpDiagram = 0,
    kHarpLetters = 1,        // one row
    kHarpLettersTwoRows = 2, // three, then four
    kHarpMarkedLetters = 3,  // only the marked pedals
};

class CHarpPed : public CBarItem
{
public:
    static constexpr uint8_t kKind = 38;
    static constexpr int16_t kLength = sizeof(THarpPedRec);
    static constexpr int kPedals = 7;
    // The pedals' letters, in pedal order.
    static constexpr char kLetters[kPedals] = {'D', 'C', 'B', 'E', 'F', 'G', 'A'};
    // Music-font accidentals.
    static constexpr int kFlatGlyph = 34;
    static constexpr int kSharpGlyph = 33;
    static constexpr int kNaturalGlyph = 35;

    THarpPedRec& Rec() { return *reinterpret_cast<THarpPedRec*>(this); }
    const THarpPedRec& Rec() const { return *reinterpret_cast<const THarpPedRec*>(this); }

    // The staff's line spacing, scaled by the item's size percent (with the staff context set).
    int GetSpacing() const;
    // The mark's left x and middle y.
    POINT GetOrigin() const;
    // The left x of pedal i's bar in the diagram (one spacing more after the divider).
    static int PedalX(int x, int spacing, int i);
    // The pedal under x in the diagram (boundaries at x + 1, 2, 3, 5, 6, 7, 8 spacings), or -1
    // beyond the last.
    static int PedalAt(int x, int spacing, int pointerX);
    void Paint();
};
