#pragma once
// Spells the selected heads the other way ("Enharmonic", C sharp as D flat and back), or only
// the sharp heads ("Sharps to Flats") or only the flat ones ("Flats to Sharps"). Notes tied to a
// selected head are spelled with it; tablature notes keep their spelling; the selection stays.
#include "editing/Cruise.h"

class CEnharmonicTask : public CCruise
{
public:
    static constexpr int kEnharmonic = 35401;
    static constexpr int kSharpsToFlats = 35402;
    static constexpr int kFlatsToSharps = 35403;

    static CEnharmonicTask* Create(CZinDoc& document, int command);

    void ForEachTrack() override;
    void DoItem() override;
    void EndVoice() override;
};
