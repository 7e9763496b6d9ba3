#pragma once
// Attaches the mark of the current palette button (ornament, articulation, jazz mark and so on,
// 4007) to the selected notes: once per note, on its first head when that head is chosen, or a
// jazz mark of the first six kinds to every chosen head at its own height. An articulation does
// not go on a note that continues a tie. The notes end deselected.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CAddMarkTask : public CCruise
{
public:
    static CAddMarkTask* Create(CZinDoc& document);

    void Do() override;
    void DoItem() override;
};
