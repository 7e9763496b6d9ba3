#pragma once
// Note-head shapes (the Heads palette, 4903) and fret numbers (the Tablature palette, 4904) for
// the selected heads. On a drum track the drum map names the pitch of a head shape on its line,
// and the head takes that pitch; on a tablature track a fret number gives the head the pitch of
// its string stopped at that fret. The notes end deselected.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CHeadTask : public CCruise
{
public:
    // The task for the palette's current button (gToolButton), or null for another command.
    static CHeadTask* Create(CZinDoc& document, int command);

    void Do() override;
    void DoItem() override;
    void EndVoice() override;
};
