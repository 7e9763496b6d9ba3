/*
 * Gives checked access to the segments stored behind a bend's fixed part, and makes the label text
 * of an amount. Reads and writes share one offset and one clamped count, so a wrong count cannot
 * lead them outside the record. Operations that differ by kind go to the record's handler instead.
 */
#include "notation/Bend.h"

#include "foundation/Strings.h"
#include "model/DragInfo.h"
#include "model/KindRegistry.h"
#include "model/HandlerCast.h"
#include "notation/Barre.h"
#include "notation/BendHandler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

const CBendHandler& CBend::BendHandler() const
{
    // A record whose registered handler is not a bend handler falls back to the plain bend's.
    const auto* handler = FindHandlerAs<CBendHandler>(*this);
    return handler ? *handler : ::BendHandler();
}

int CBend::GetSegmentsOffset() const
{
    return Header().kind == CBarre::kKind ? CBarre::kLength : kLength;
}

int CBend::GetSegmentCount() const
{
    // With 62 bytes and segments from byte 42, there is room for 2; a stored count of 5 then
    // yields 2.
    const int room = (Header().length - GetSegmentsOffset()) / kSegmentSize;
    return std::clamp<int>(Rec().segmentCount, 0, std::max(room, 0));
}

TBendSegment CBend::ReadSegment(int n) const
{
    TBendSegment segment{};
    if (n >= 0 && n < GetSegmentCount())
        std::memcpy(&segment, Bytes() + GetSegmentsOffset() + kSegmentSize * n, sizeof(segment));
    return segment;
}

void CBend::WriteSegment(int n, const TBendSegment& segment)
{
    if (n >= 0 && n < GetSegmentCount())
        std::memcpy(Bytes() + GetSegmentsOffset() + kSegmentSize * n, &segment, sizeof(segment));
}

std::string CBend::GetAmountLabel(int amount)
{
    if (amount == 0)
        return std::string();
    // Amounts beyond 12 share the label of 12; -2 gives string 6102 with "-" in front.
    const int index = std::min(std::abs(amount), kMaxAmount);
    std::string text = GetResString(kLabelStrings + index);
    return amount < 0 ? "-" + text : text;
}

TBendSegment CBend::GetSegment(int n) const
{
    return BendHandler().GetSegment(*this, n);
}

int16_t CBend::GetSegmentValue(int n) const
{
    return BendHandler().GetSegmentValue(*this, n);
}

void CBend::SetSegmentValue(int n, int16_t value)
{
    BendHandler().SetSegmentValue(*this, n, value);
}

void CBend::AdjustHitSegment(TDragInfo* drag)
{
    BendHandler().AdjustHitSegment(*this, drag);
}
