/*
 * Fills the fixed list of items attached to a note head. CollectSpans takes the slurs and lines
 * ending at the head, then those starting there, then walks the track-bar's live items for
 * tuplets. All of them go through Add, so an item found twice takes one entry; one that no longer
 * fits stops the work with false, and the entries so far stay.
 */
#include "model/ItemRefList.h"

#include "model/LiveItems.h"
#include "model/TrkBar.h"
#include "notation/RawHead.h"

bool TItemRefList::Contains(const CBarItem* item) const
{
    for (int n = 0; n < m_count; ++n)
        if (m_entries[n].item == item)
            return true;
    return false;
}

bool TItemRefList::Add(int16_t value, CBarItem* item, CTrkBar* trkBar)
{
    if (Contains(item))
        return true;
    if (!HasRoom())
        return false;
    m_entries[m_count++] = TItemRef{value, item, trkBar};
    return true;
}

bool TItemRefList::CollectLinked(CTrkBar& trkBar, CRawHead& head, int kind, bool ending)
{
    // Every item found is hidden until the end, so each search finds a new one; the searches
    // find no more items than the list can hold plus the one that does not fit.
    CBarItem* hidden[kCapacity + 1];
    int hiddenCount = 0;
    bool room = true;
    while (hiddenCount <= kCapacity) {
        CBarItem* item =
            ending ? trkBar.FindItemEndingAt(head, kind) : trkBar.FindItemStartingAt(head, kind);
        if (!item)
            break;
        item->Rec().flags |= kItemDeleted;
        hidden[hiddenCount++] = item;
        if (!Add(0, item, gFoundTrkBar)) {
            room = false;
            break;
        }
    }
    // Runs for a full list too, because the loop breaks instead of returning; otherwise the items
    // found would stay marked deleted.
    for (int n = 0; n < hiddenCount; ++n)
        hidden[n]->Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
    return room;
}

bool TItemRefList::CollectSpans(CTrkBar& trkBar, CRawHead& head)
{
    bool room = true;
    if (head.HasSlurEnd() || head.HasLineEnd())
        room = CollectLinked(trkBar, head, -1, true);
    if (room && (head.HasSlurStart() || head.HasLineStart()))
        room = CollectLinked(trkBar, head, -1, false);
    if (!room || !head.IsInTuplet())
        return room;
    const int voice = head.GetVoice();
    const int position = head.Rec().item.position;
    CLiveItems items(trkBar);
    // Both ends count: a tuplet from 200 to 600 covers heads at 200 and 600. One reaching into
    // later bars only has to start at or before the head.
    while (CBarItem* item = items.Next())
        if (item->IsTuplet() && item->GetVoice() == voice && item->Rec().position <= position &&
            (item->GetEndPosition() >= position || item->GetBarSpan() > 0) &&
            !Add(0, item, &trkBar))
            return false;
    return true;
}
