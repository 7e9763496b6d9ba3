// What a finished stroke does to the score: deleting the events (or tempo changes) of its range,
// inserting new ones from the columns it recorded, and setting note velocities. Deleted records
// stay in their store, flagged, until it is next compacted.
#include "shell/dialogs/EditDataDlg.h"

#include "editing/LaneValues.h"

#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/KindRegistry.h"
#include "model/TrkBar.h"
#include "notation/Data.h"
#include "notation/RawNote.h"
#include "notation/Tempo.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxWheel = 16383;
constexpr int kMaxDataByte = 127;

bool InRange(int tick, int first, int last)
{
    return tick >= first && tick <= last;
}

} // namespace

// Deleted records stay in the item list, so they must be refused here; otherwise erased events
// would still be drawn and be deleted again.
bool CEditDataDlg::MatchesType(const CBarItem& item) const
{
    if (item.IsDeleted() || !item.IsData())
        return false;
    return CLaneValues(gMidiDataType, gMidiDataController).IsShownEvent(item);
}

// Both end ticks belong to the range. Items are flagged and not unlinked, so the loops can go on
// through the list while deleting.
void CEditDataDlg::DeleteRange(int firstTick, int lastTick)
{
    m_modified = 1;
    if (gMidiDataType == kTempo) {
        CItemArray* list = m_bar ? m_bar->GetItems() : nullptr;
        if (!list)
            return;
        for (int16_t i = 0; i < list->GetCount(); ++i) {
            auto* item = static_cast<CBarItem*>(list->GetAt(i));
            if (item && !item->IsDeleted() && item->IsTempo() &&
                InRange(item->Rec().time, firstTick, lastTick))
                item->MarkDeleted();
        }
        m_bar->RefreshItemCache();
        return;
    }
    // Velocities are part of the notes, so there are no separate events to remove; SetVelocities
    // overwrites them in place.
    if (gMidiDataType == kVelocity || !m_trkBar)
        return;
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (MatchesType(*item) && InRange(item->Rec().time, firstTick, lastTick))
            item->MarkDeleted();
}

// Turns the recorded columns, left to right, into events at the ticks below them. The wheel's
// value is clamped on the 0-based scale first and then shifted to the signed form that DrawGraph
// shifts back.
void CEditDataDlg::InsertControllers()
{
    m_modified = 1;
    if (!m_trkBar)
        return;
    const int maxValue = gMidiDataType == kWheel ? kMaxWheel : kMaxDataByte;
    int lastInserted = 0;
    for (int column = 0; column < kColumns; ++column) {
        const int height = m_columnValues[std::size_t(column)];
        const int tick = XToTick(m_graph.left() + column);
        // Skips columns without a point, those over the margins outside this measure, and those at
        // the height last inserted. Heights 80, 80, 0, 80, 75 therefore give two events, at the
        // first and last columns: a gap does not reset lastInserted.
        if (!height || tick < 0 || tick >= m_barLength || height == lastInserted)
            continue;
        const int value = std::clamp(YToValue(height), 0, maxValue);
        const int stored = gMidiDataType == kWheel ? value - CData::kBendCentre : value;
        if (!CLaneValues::InsertDataEvent(*m_trkBar, gMidiDataType, gMidiDataController, stored,
                                          int16_t(tick)))
            break; // no memory: what was inserted stays
        lastInserted = height;
    }
    // Reached after a failed insertion too, so the events that did go in are still put in order.
    m_trkBar->SortItems();
}

void CEditDataDlg::InsertTempos()
{
    m_modified = 1;
    if (!m_bar)
        return;
    alignas(8) unsigned char record[CTempo::kLength] = {};
    int lastInserted = 0;
    for (int column = 0; column < kColumns; ++column) {
        const int height = m_columnValues[std::size_t(column)];
        const int tick = XToTick(m_graph.left() + column);
        if (!height || tick < 0 || tick >= m_barLength || height == lastInserted)
            continue;
        CTempo& tempo =
            CLaneValues::BuildTempoChange(record, *m_bar, YToValue(height), int16_t(tick));
        // Clears this one bit of the mark and leaves the others as BuildTempoChange set them.
        tempo.Rec().mark &= uint8_t(~kTempoMarkShown);
        if (!m_bar->InsertItem(tempo))
            break;
        lastInserted = height;
    }
}

// Works from the notes to the columns, the reverse of the insertions: a head's tick is turned into
// an x and the height recorded there is looked up. Heads over a column without a point keep their
// velocity.
void CEditDataDlg::SetVelocities(int firstTick, int lastTick)
{
    m_modified = 1;
    if (!m_trkBar)
        return;
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNoteOrRawNote())
            continue;
        auto& note = item->As<CRawNote>();
        for (int n = 0; n < note.GetHeadCount(); ++n) {
            THeadRec head = note.GetHead(n);
            // A chord can be partly in range: in an item at 470, a head offset by 15 counts as 485
            // and passes a range starting at 480, while one with no offset does not.
            const int time = item->Rec().time + head.startOffset;
            if (!InRange(time, firstTick, lastTick))
                continue;
            const int height = GetColumn(TickToX(time));
            if (!height)
                continue;
            head.velocity = uint8_t(std::clamp(YToValue(height), 0, kMaxDataByte));
            // The head was changed in a local copy, so it must be written back to the note.
            note.SetHead(n, head);
        }
    }
}
