#pragma once
// Scales the selected items ("Scale Item", 4313) or the staves marked on the page ("Scale
// Staff", 4334) to the percentage asked in the Set Scale Factor dialog, starting from the size of
// the item the user pointed at. Scaling staves lays the score out anew.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CPctTask : public CCruise
{
public:
    static CPctTask* Create(CZinDoc& document, int command);

    bool Prepare() override;
    void Do() override;
    void DoItem() override;
    void EndVoice() override;

private:
    int16_t m_percent = 100;
};
