#pragma once
// "Glissando" (35304) and "Glissando Wavy" (35305): a line from the first to the last selected
// note of the first one's track and voice, from the first chosen head of each (the first head
// when none is chosen). It lies in the first note's bar and reaches as many bars on as the last
// note lies after it. A glissando that already leaves the first head or arrives at the last goes:
// a head carries one of each.
#include "editing/Cruise.h"

class CBarItem;
class CRawNote;
class CTrkBar;

class CGlissTask : public CCruise
{
public:
    static constexpr int kStraight = 35304;
    static constexpr int kWavy = 35305;

    static CGlissTask* Create(CZinDoc& document, int command);

    void Do() override;
    void DoItem() override;

private:
    // Deletes the glissando found in gFoundTrkBar, keeping that bar for undo; null does nothing.
    void TakeAwayGlissando(CBarItem* glissando);

    CRawNote* m_first = nullptr;
    CTrkBar* m_firstStore = nullptr;
    int16_t m_firstBar = 0;
    int16_t m_firstTrack = 0;
    CRawNote* m_last = nullptr;
    CTrkBar* m_lastStore = nullptr;
    int16_t m_lastBar = 0;
};
