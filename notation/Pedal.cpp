/*
 * Takes a single notch out of a pedal's record in place and keeps the count and the deleted bit in
 * step with it.
 */
#include "notation/Pedal.h"

#include <cstring>

void CPedal::RemovePoint(int n)
{
    const int count = GetSegmentCount();
    TBendRec& rec = Rec();
    if (n < 1 || n > count) {
        rec.curve.item.flags |= kItemDeleted;
        return;
    }
    unsigned char* removed = Bytes() + GetSegmentsOffset() + kSegmentSize * (n - 1);
    // With four notches and n = 2, the last two move down one slot.
    std::memmove(removed, removed + kSegmentSize,
                 static_cast<std::size_t>(kSegmentSize * (count - n)));
    rec.segmentCount = static_cast<int16_t>(count - 1);
    if (rec.segmentCount == 0)
        rec.curve.item.flags |= kItemDeleted;
    else
        rec.curve.item.flags &= static_cast<uint8_t>(~kItemDeleted);
}
