#pragma once
// The behaviour of multi-measure rests (CMultiRest, kind 39): the ends inside the bar (anchor
// points), drawing the bar, the number and the end strokes through the current artist, the hit
// parts (left end 0, number 1, right end 2), editing through the multi-rest command, dragging an
// end or the number (with Ctrl the result goes to every track's multi-measure rest of the bar),
// and the stored forms. Deleting a selection leaves it in place (the bar's span owns it).
//
// The chunk form inside "BDAT" is the style byte in file bit order (fields of 1, 1, 1, 2 and 3
// bits), the spare byte, the inset and the number offset (big-endian, divided by 5); it is read
// as one raw block and converted in place. A record too short for its fields is marked deleted.
#include "model/BarItemHandler.h"

class CMultiRestHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void BeginDrag(CScoreItem& item, TDragInfo* drag) const override {}
    // The hit part follows the drag (CMultiRest::DragPart).
    void DragBy(CScoreItem& item, TDragInfo* drag) const override;
    // With Ctrl the dragged setting goes to the multi-measure rests of every track in the bar
    // (each track's bar kept for undo); then the bar item's drop.
    void EndDrag(CScoreItem& item, TDragInfo* drag) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    bool CanDragCopy(const CScoreItem& item) const override { return false; }

    void DeleteSelection(CBarItem& item) const override {}
    void GetAnchorPoints(CBarItem& item, POINT& start, POINT& end) const override;
};

const CMultiRestHandler& MultiRestHandler();
