/*
 * Keeps the whole score for undo, then removes the hit bracket and redraws everything.
 */
#include "editing/clip/EraseBracketTask.h"

#include "foundation/Errors.h"
#include "model/Score.h"
#include "model/ScoreContext.h"

void CEraseBracketTask::Do()
{
    if (!SaveAll())
        RaiseMemoryError();
    m_score->RemoveBracket(gHitPart, m_trackIndex);
    SetRedrawAll(true);
}
