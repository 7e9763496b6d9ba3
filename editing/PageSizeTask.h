#pragma once
// "Page Dimensions": the score's paper size, margins, print reduction and tiling set in the Page
// Dimensions dialog, every page laid out again for them, as one undoable change (a paper wider
// than high turns the printer to landscape, as opening the score does). Undo brings back the
// paper, the tiling, the reduction and the printer's settings with the pages.
#include "editing/Cruise.h"

#include <cstdint>
#include <vector>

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
    int16_t m_savedReduction = 100;      // percent
    std::vector<uint8_t> m_savedPrinter; // the printer's settings record (a wide paper turns it)
};
