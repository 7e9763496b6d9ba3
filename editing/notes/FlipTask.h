#pragma once
// Stem directions ("Direction" 35400 flips, "Stem Up" 35500, "Stem Down" 35501) and, for the
// flip, the selected ties, slurs, pedal lines, hairpins and tuplets to their other side. A note
// whose stem turns takes its ties and the ends of its beam along (each end mirrored about the
// note's line), and a tuplet that starts at it turns too unless it was placed by hand with Ctrl.
// A curve selected together with its first note is left for the note to re-lay.
#include "editing/Cruise.h"

class CFlipTask : public CCruise
{
public:
    static constexpr int kFlip = 35400;
    static constexpr int kStemUp = 35500;
    static constexpr int kStemDown = 35501;
    static constexpr int kMaxTuplets = 256;

    static CFlipTask* Create(CZinDoc& document, int command);

    void DoItem() override;
    void EndVoice() override;
};
