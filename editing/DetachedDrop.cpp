/*
 * Turns a drop point into a filled TTextDropTarget. Resolve hit-tests the point, which fills
 * dropPlace in place, prepares the bar and track-bar found for a change, and then derives the
 * target's position, time and offsets from that bar and staff. It works on the current document of
 * gScoreContext and fails when there is none or when the hit test leaves any part of the place
 * empty.
 */
#include "editing/DetachedDrop.h"

#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "model/ZinDoc.h"

#include <algorithm>
#include <cmath>

namespace {

int16_t Narrow(long value)
{
    // The clamp comes before the cast, so 40000 ends at 32767 instead of wrapping to a negative
    // number.
    return int16_t(std::clamp<long>(value, -32768, 32767));
}

} // namespace

bool CDetachedDrop::Resolve(TScorePos& dropPlace, const TScorePos& entry, EStaffRule rule,
                            TTextDropTarget& target)
{
    target = TTextDropTarget{};
    CZinDoc* document = gScoreContext.document;
    if (!document)
        return false;
    target.dropY = entry.pointY;
    // Has to be read before the hit test, which fills dropPlace with the bar under the point.
    target.previousBar = dropPlace.barIndex;
    CScore& score = document->GetScore();
    if (score.HitTest(dropPlace.pointX, dropPlace.pointY, dropPlace) == 0 || !dropPlace.bar ||
        !dropPlace.line || !dropPlace.staff || !dropPlace.trkBar)
        return false;
    document->PrepareChange(dropPlace.barIndex, dropPlace.trkBar);

    CBar& bar = *dropPlace.bar;
    CStaff& staff = *dropPlace.staff;
    target.bar = dropPlace.barIndex;
    target.targetBar = &bar;
    target.position = dropPlace.position;
    target.time = Narrow(std::lround(dropPlace.time));
    target.xOffset = bar.XToStaffOffset(dropPlace.pointX, dropPlace.position, &staff);
    // The vertical offset from the staff dropped on, as the move to another bar takes it from the
    // first visible staff: both from the entry record's drop y.
    target.staffOffset = Narrow(staff.YToOffset(target.dropY));
    target.firstVisibleStaff = dropPlace.line->GetStaff(kFirstVisibleStaff);
    const int16_t staffIndex = staff.GetIndex();
    // With the first visible staff at index 1, a drop on staff 1 counts as another staff under
    // AfterFirstTrack but not under BelowFirstVisible; staff 2 counts under both.
    const bool otherStaff =
        rule == EStaffRule::AfterFirstTrack
            ? staffIndex > 0
            : target.firstVisibleStaff && staffIndex > target.firstVisibleStaff->GetIndex();
    if (otherStaff)
        target.staffTrkBar = dropPlace.trkBar;
    return true;
}
