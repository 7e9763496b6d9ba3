#include "editing/BeamUndoHost.h"

#include "model/ScoreContext.h"
#include "model/ZinDoc.h"

void CBeamUndoHost::PrepareChange(int16_t barIndex, CTrkBar* trkBar)
{
    // A copy that runs out of memory clears the task's saved flag: the task is then not kept for
    // undo, which the runner decides.
    if (CZinDoc* document = gScoreContext.document)
        document->PrepareChange(barIndex, trkBar);
}
