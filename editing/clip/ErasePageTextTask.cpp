#include "editing/clip/ErasePageTextTask.h"

#include "model/PageText.h"
#include "model/Score.h"
#include "model/ScoreContext.h"

void CErasePageTextTask::Do()
{
    if (!gHitItem || !gHitItem->IsPageText()) {
        SetUndoable(false);
        return;
    }
    // Without the undo copy the text stays; the runner drops a task that kept nothing.
    if (!SavePageTextArray())
        return;
    gHitItem->Invalidate();
    m_score->DeletePageText(static_cast<CPageText*>(gHitItem));
    gHitItem = nullptr;
}
