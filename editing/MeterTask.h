#pragma once
// Set Time Signature (34005): the meter of the cursor's bar and of the bars after it that shared
// its old meter, chosen in dialog 247. Only meters, their display flags and the pickup flag
// change; the bars' contents are re-timed where they stand (Rebar moves them), but the bar's own
// items and the tracks' MIDI data and raw notes past a shortened bar's end go to the bar where
// their time falls. What holds: the
// change stops at the first later bar whose meter differs from the old one in numerator,
// denominator, pulses or primary beam groups; later bars that do not restate their meter lose its
// display.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CAddMeterTask : public CCruise
{
public:
    static CAddMeterTask* Create(CZinDoc& document);

    bool Prepare() override;
    void Do() override;

    // The pickup flag the bar gets (set by the dialog).
    int16_t m_pickup = 0;

private:
    // The bar's own items (tempo changes and the like) that a shorter meter leaves past the end
    // of a bar from the cursor's up to `end` (excluded) go on to the bar their time now falls in,
    // so that they keep their time in the score (the last bar's end holds what runs past it).
    void CarryBarItemsOn(int16_t end);
    // The same for what every track plays at its own time (performed controllers and other MIDI
    // data, raw notes): the notes and rests stay, a voice fuller than its meter.
    void CarryTrackItemsOn(int16_t end);
};
