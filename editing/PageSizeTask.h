#pragma once
// "Page Dimensions": the score's paper size, margins, print reduction and tiling set in the Page
// Dimensions dialog, every page laid out again for them, as one undoable change. Undo brings back
// the paper, the tiling and the reduction with the pages.
#include "editing/Cruise.h"

#include <cstdint>

class CPageSizeTask : public CCruise
{
public:
    static constexpr int kCommand = 33003;

    static CPageSizeTask* Create(CZinDoc& document);

    // The whole score is kept, then the dialog runs; a score that cannot be kept skips the
    // dialog, and the task, saving nothing, is not kept for undo.
    bool Prepare() override;
    void Do() override;
    void Undo() override;

private:
    int16_t m_savedReduction = 100; // percent
};
