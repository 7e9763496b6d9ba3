/*
 * Draws, drags, drops and stores items that have a place but no content. The horizontal place is
 * the bar item's position and the height is the record's y. Since a record may be too short to
 * hold y, each access to it here is guarded by IsWhole, and short records pass through storage by
 * their raw bytes.
 */
#include "notation/PictHandler.h"

#include "foundation/ByteOrder.h"
#include "model/Bar.h"
#include "model/ChunkStream.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/MarkHost.h"
#include "notation/Pict.h"
#include "notation/StaffUnits.h"

#include <algorithm>

namespace {

constexpr int kBodyStart = sizeof(TBarItemRec);

bool IsWhole(const CScoreItem& item)
{
    return item.Header().length >= CPict::kLength;
}

void DrawFrame(CScoreItem& item)
{
    if (!gCurrentArtist)
        return;
    // Zeroed first because this handler's GetBounds leaves the rectangle untouched.
    RECT bounds{0, 0, 0, 0};
    item.GetBounds(bounds);
    gCurrentArtist->DrawSilverRect(bounds);
}

} // namespace

const CPictHandler& PictHandler()
{
    static const CPictHandler handler;
    return handler;
}

void CPictHandler::Draw(CScoreItem& item) const
{
    item.As<CBarItem>().DrawInContext();
}

void CPictHandler::DrawInContext(CBarItem& item) const
{
    if ((item.Rec().flags & kItemSelected) != 0 && !gPrinting && !gNoHandleErase)
        DrawFrame(item);
}

void CPictHandler::DrawDragged(CScoreItem& item) const
{
    item.Invalidate();
    DrawFrame(item);
}

void CPictHandler::DragBy(CScoreItem& item, CDragTask* task) const
{
    int dx = 0;
    int dy = 0;
    const CBar* bar = gScoreContext.bar;
    if (!IsWhole(item) || !GetMarkHost().GetDragStep(task, dx, dy))
        return;
    TPictRec& rec = item.As<CPict>().Rec();
    rec.y = ClampShort(int64_t(rec.y) + LayoutStep(item, dy));
    // Without a current bar there is no scale to turn pixels into a position, so only the height
    // moves.
    if (bar)
        rec.item.position = ClampShort(int64_t(rec.item.position) + bar->WidthToPos(dx));
}

// Placed by the middle of the dropped rectangle; the height is then measured from the point
// where it was dropped.
CBarItem* CPictHandler::DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const
{
    // Saved before the next line overwrites it: a drop at 100 ending at 140 is placed by 120,
    // while y is measured from 100. The caller's dropPlace keeps the middle.
    const int32_t dropY = dropPlace.pointY;
    dropPlace.pointY = (dropPlace.pointY + endPlace.pointY) / 2;
    CBarItem* placed = CBarItemHandler::DropAt(item, dropPlace, endPlace);
    if (placed && IsWhole(*placed) && dropPlace.staff)
        placed->As<CPict>().Rec().y = ClampShort(dropPlace.staff->YToOffset(dropY));
    return placed;
}

int16_t CPictHandler::GetYOffset(const CBarItem& item) const
{
    return IsWhole(item) ? item.As<CPict>().Rec().y : int16_t(0);
}

void CPictHandler::SetYOffset(CBarItem& item, int16_t offset) const
{
    if (IsWhole(item))
        item.As<CPict>().Rec().y = offset;
}

int16_t CPictHandler::ComputeLength(const CScoreItem& item) const
{
    // Must agree with what WriteBody puts out: a 30-byte record counts as 20, a 16-byte one stays
    // 16.
    return std::min(item.Header().length, CPict::kLength);
}

void CPictHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    if (!IsWhole(item)) {
        // A 16-byte record writes the 2 bytes behind its 14-byte header; one with no body writes
        // nothing.
        if (length > kBodyStart)
            stream.WriteBytes(item.Bytes() + kBodyStart, length - kBodyStart);
        return;
    }
    const TPictRec& rec = item.As<CPict>().Rec();
    stream.WriteShort(rec.y);
    stream.WriteBytes(rec.reserved, 4);
}

void CPictHandler::ConvertRaw(CScoreItem& item) const
{
    if (!IsWhole(item)) {
        // Too short to hold a full body, so the item is marked deleted and its bytes stay
        // unswapped.
        item.As<CBarItem>().Rec().flags |= kItemDeleted;
        return;
    }
    // Only y needs swapping, as the reserved part is single bytes.
    ByteSwapShort(item.Bytes() + offsetof(TPictRec, y));
}
