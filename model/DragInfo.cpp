/*
 * Holds the state shared by the one running drag and works out where its feedback anchors the
 * dragged item.
 */
#include "model/DragInfo.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/DrawingState.h"

TScorePos gDropPos;
POINT gDragOffset{};
bool gFeedbackErased = false;
bool gDragCopy = false;
bool gDragMoved = false;

bool GetDragAnchor(const CScoreItem& item, POINT& anchor)
{
    if (!gDragFeedback || gDropPos.hitObject != &item || !gDropPos.bar)
        return false;
    // The staff being drawn takes precedence; the drop target's staff serves only when the context
    // has none.
    const CStaff* staff = gScoreContext.staff ? gScoreContext.staff : gDropPos.staff;
    if (!staff)
        return false;
    anchor = POINT{gDropPos.bar->PosToX(gDropPos.position), staff->GetMiddleY()};
    return true;
}
