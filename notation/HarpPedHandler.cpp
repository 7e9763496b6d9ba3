/*
 * Connects harp pedal marks to the score's item operations: painting, bounds, drags and storage.
 * Methods that reach the harp fields first test IsWhole, so a short record is neither painted nor
 * edited, and ConvertRaw marks it deleted. Geometry comes from CHarpPed after SetStaffContext, so
 * the box and the Ctrl drag agree with what Paint draws.
 */
#include "notation/HarpPedHandler.h"

#include "foundation/ByteOrder.h"
#include "foundation/Input.h"
#include "model/ChunkStream.h"
#include "model/ScorePos.h"
#include "notation/HarpPed.h"
#include "notation/MarkHost.h"
#include "notation/StaffUnits.h"

#include <algorithm>

namespace {

constexpr int kBodyStart = sizeof(TBarItemRec);

CHarpPed& HarpPed(CScoreItem& item)
{
    return item.As<CHarpPed>();
}

const CHarpPed& HarpPed(const CScoreItem& item)
{
    return item.As<CHarpPed>();
}

bool IsWhole(const CScoreItem& item)
{
    return item.Header().length >= CHarpPed::kLength;
}

} // namespace

const CHarpPedHandler& HarpPedHandler()
{
    static const CHarpPedHandler handler;
    return handler;
}

void CHarpPedHandler::Draw(CScoreItem& item) const
{
    item.As<CBarItem>().DrawInContext();
}

void CHarpPedHandler::DrawInContext(CBarItem& item) const
{
    if (IsWhole(item))
        HarpPed(item).Paint();
}

void CHarpPedHandler::Edit(CScoreItem&, int32_t, int32_t) const
{
    GetMarkHost().PostDocumentCommand(kCmdHarpPedals);
}

void CHarpPedHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    bounds = RECT{0, 0, 0, 0};
    if (!IsWhole(item))
        return;
    CHarpPed& harp = HarpPed(item);
    harp.SetStaffContext();
    const POINT origin = harp.GetOrigin();
    const int s = harp.GetSpacing();
    const int h = s / 2;
    // The box fits the diagram, and the letter displays use it too. With spacing 6 it is 49 wide,
    // as long as the drawn line, and reaches 9 above and below the middle.
    bounds = RECT{origin.x, origin.y - 3 * h, origin.x + 8 * s + s / 4, origin.y + 3 * h};
}

void CHarpPedHandler::GetAnchorPoints(CBarItem& item, POINT& start, POINT& end) const
{
    if (!IsWhole(item)) {
        CBarItemHandler::GetAnchorPoints(item, start, end);
        return;
    }
    CHarpPed& harp = HarpPed(item);
    harp.SetStaffContext();
    start = harp.GetOrigin();
    const int s = harp.GetSpacing();
    end = POINT{start.x + 8 * s + s / 4, start.y};
}

// With Ctrl the drag sets the pedal under the pointer by its height; otherwise it moves the mark.
void CHarpPedHandler::DragBy(CScoreItem& item, CDragTask* task) const
{
    int dx = 0;
    int dy = 0;
    // The step must be available even for a Ctrl drag, which does not use its values.
    if (!IsWhole(item) || !GetMarkHost().GetDragStep(task, dx, dy))
        return;
    CHarpPed& harp = HarpPed(item);
    THarpPedRec& rec = harp.Rec();
    if (gCtrlDown) {
        TScorePos place;
        if (!GetMarkHost().GetDragPlace(task, place))
            return;
        // The origin and spacing below depend on this context.
        harp.SetStaffContext();
        const POINT origin = harp.GetOrigin();
        const int s = harp.GetSpacing();
        const int h = s / 2;
        const int pedal = CHarpPed::PedalAt(origin.x, s, place.pointX);
        if (pedal < 0)
            return;
        const int y = place.pointY;
        // The bands follow the drawn bars and have no outer limit. With the origin at y 100 and h
        // 3, a y below 97 gives flat, 97 to 103 natural, and anything greater sharp.
        rec.states[pedal] = static_cast<int8_t>(y < origin.y - h ? -1 : y <= origin.y + h ? 0 : 1);
        return;
    }
    // Added in 64 bits and clamped, so the offset cannot wrap.
    rec.x = ClampShort(int64_t(rec.x) + LayoutStep(item, dx));
    rec.y = ClampShort(int64_t(rec.y) + LayoutStep(item, dy));
}

int16_t CHarpPedHandler::GetXOffset(const CBarItem& item) const
{
    return IsWhole(item) ? HarpPed(item).Rec().x : int16_t(0);
}

void CHarpPedHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    if (IsWhole(item))
        HarpPed(item).Rec().x = offset;
}

int16_t CHarpPedHandler::ComputeLength(const CScoreItem& item) const
{
    return std::min(item.Header().length, CHarpPed::kLength);
}

void CHarpPedHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    // A short record's remaining bytes go out unscaled, since its fields may be cut off.
    if (length < CHarpPed::kLength) {
        if (length > kBodyStart)
            stream.WriteBytes(item.Bytes() + kBodyStart, length - kBodyStart);
        return;
    }
    const THarpPedRec& rec = HarpPed(item).Rec();
    stream.WriteScaledShort(rec.x);
    stream.WriteScaledShort(rec.y);
    // Ten bytes, from display to the end of the record: all single-byte fields, so they need no
    // byte order and ConvertRaw leaves them alone.
    stream.WriteBytes(&rec.display, CHarpPed::kLength - int(offsetof(THarpPedRec, display)));
}

void CHarpPedHandler::ConvertRaw(CScoreItem& item) const
{
    if (item.Header().length < CHarpPed::kLength) {
        item.As<CBarItem>().Rec().flags |= kItemDeleted;
        return;
    }
    // Swaps and scales in place, undoing the division made in WriteBody; it must run just once for
    // each record read.
    ByteSwapShortX5(item.Bytes() + offsetof(THarpPedRec, x));
    ByteSwapShortX5(item.Bytes() + offsetof(THarpPedRec, y));
}
