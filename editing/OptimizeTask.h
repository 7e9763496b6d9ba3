#pragma once
// "Hide/Show Staves": which staves a run of systems shows, from the cursor's system on, chosen
// in the Hide/Show Staves dialog either staff by staff or by AutoHide (a system shows only the
// staves that hold notes; the score's first system keeps all of its staves), as one undoable
// change.
#include "editing/Cruise.h"
#include "model/Score.h"
#include "resources/CommandIds.h"

#include <cstdint>

class COptimizeTask : public CCruise
{
public:
    static COptimizeTask* Create(CZinDoc& document);

    // The dialog; after OK the whole score is kept (a score that cannot be kept cancels).
    bool Prepare() override;
    void Do() override;

    // The choice, as the dialog leaves it.
    int16_t m_count = 0;                      // systems from the cursor's
    int16_t m_autoHide = 0;                   // flag
    uint8_t m_shown[CScore::kMaxTracks] = {}; // per track: the staff is shown
};
