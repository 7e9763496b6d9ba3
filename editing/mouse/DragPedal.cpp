/*
 * Adds two steps around the common drag of a pedal's points: growing the record by one point
 * before the drag, and sorting the points after it. The base class does the dragging itself, so
 * Init calls it first and OnMouseUp calls it last.
 */
#include "editing/mouse/DragPedal.h"

#include "foundation/Input.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "notation/Bend.h"
#include "notation/Pedal.h"

#include <cstring>
#include <utility>

void CDragPedal::Init(CZinDoc* document, CScoreItem* item, int32_t nameId)
{
    CDragTask::Init(document, item, nameId);
    if (!m_item || !m_item->IsPedal() || !m_trkBar)
        return;
    auto* pedal = &m_item->As<CBend>();
    const int count = pedal->GetSegmentCount();
    const int n = gHitPart;
    if (pedal->Rec().type != kPedalHalf || !gAltDown || n < 1 || n > count + 1)
        return;
    // A new point before point n, a copy of point n - 1 (the start itself for the first).
    CBarItem* grown = m_trkBar->ResizeItem(pedal, CBend::kSegmentSize);
    if (!grown) {
        m_item = nullptr;
        return;
    }
    pedal = &grown->As<CBend>();
    unsigned char* segments = pedal->Bytes() + pedal->GetSegmentsOffset();
    const std::size_t size = CBend::kSegmentSize;
    const int index = n - 1; // the new segment's index
    // With 3 segments and n at 2, segments 1 and 2 move to 2 and 3, segment 0 is copied into 1 and
    // the count becomes 4.
    std::memmove(segments + size * std::size_t(index + 1), segments + size * std::size_t(index),
                 size * std::size_t(count - index));
    TBendSegment copy{};
    if (index > 0)
        std::memcpy(&copy, segments + size * std::size_t(index - 1), size);
    std::memcpy(segments + size * std::size_t(index), &copy, size);
    pedal->Rec().segmentCount = int16_t(count + 1);
    // The Alt press is used up by the insertion.
    gAltDown = false;
    m_item = pedal;
}

void CDragPedal::OnMouseUp(POINT point, POINT previous, POINT start)
{
    if (m_item && m_item->IsPedal()) {
        auto& pedal = m_item->As<CBend>();
        const int count = pedal.GetSegmentCount();
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (int n = 1; n < count; ++n) {
                const TBendSegment earlier = pedal.ReadSegment(n - 1);
                const TBendSegment later = pedal.ReadSegment(n);
                // Only a strictly smaller position causes a swap, so points at equal positions
                // keep their order and the passes come to an end.
                if (later.position < earlier.position) {
                    pedal.WriteSegment(n - 1, later);
                    pedal.WriteSegment(n, earlier);
                    swapped = true;
                }
            }
        }
    }
    CDragTask::OnMouseUp(point, previous, start);
}
