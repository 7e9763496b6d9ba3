#pragma once
// "Justify": the bars of the selection (or, with nothing selected, the cursor's bar over every
// track) are spaced again from their notes, and their systems share out their widths anew. The
// selection is deselected but keeps its block.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CJustifyTask : public CCruise
{
public:
    static CJustifyTask* Create(CZinDoc& document, int command);

    void Do() override;
    // The walk as the base's, but a copy that cannot be made is gone without asking, and the
    // selection's counters go to 0 instead of the selection being cleared.
    void Execute() override;

private:
    bool m_redrawAll = false;
};
