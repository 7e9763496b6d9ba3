#pragma once
// "Quantize Notes" (35002): moves the played start and end of every head of the selected notes
// towards the grid the Quantize dialog sets. Only the performance changes (each head's start
// offset and played duration); the notated times and values stay.
#include "editing/Cruise.h"

class CQuantizeTask : public CCruise
{
public:
    static constexpr int kCommand = 35002;

    static CQuantizeTask* Create(CZinDoc& document);

    bool Prepare() override;
    void Do() override;
    void DoItem() override;
    void EndVoice() override;

private:
    int m_grid = 480;
};
