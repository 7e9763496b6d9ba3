#pragma once
// Where a detached item (a system text, a rehearsal mark, a detached tempo mark) lands when it is
// dropped: the score position under the drop point on the drop's page (CScore::HitTest), with the
// target bar and track-bar kept for undo by the running task of the current document first. The
// item's own drop then moves it there, into another bar's list, or with Ctrl into the track-bar
// of a staff it was dropped on.
#include "notation/TextHost.h"

struct TScorePos;

class CDetachedDrop
{
public:
    // Which staff a Ctrl drop turns the item into a staff item of.
    enum class EStaffRule
    {
        BelowFirstVisible, // texts: a staff below the system's first visible staff
        AfterFirstTrack,   // marks: the staff of any track but the first
    };

    // Fills the target for the drop at dropPlace's point (the position record, filled by the hit
    // test); the drop y and the vertical offsets are taken from the entry record's point (the
    // dragged item's lower right corner). False when the current document has no system under
    // the point: the item then stays where it was.
    static bool Resolve(TScorePos& dropPlace, const TScorePos& entry, EStaffRule rule,
                        TTextDropTarget& target);
};
