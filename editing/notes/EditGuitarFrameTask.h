#pragma once
// "Edit Guitar Frame" (4114): the chord frame the user opened is edited in the guitar frame
// dialog; it keeps its place and whether it shows its name only.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CEditGuitarFrameTask : public CCruise
{
public:
    static CEditGuitarFrameTask* Create(CZinDoc& document);

    bool Prepare() override;
};
