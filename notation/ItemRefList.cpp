/*
 * Gathers score items without duplicates into a fixed array; collecting linked items relies on the
 * store's search passing over items flagged deleted, so each hit is flagged before the next
 * search.
 */
#include "notation/ItemRefList.h"

#include "model/TrkBar.h"
#include "notation/RawHead.h"

#include <vector>

bool TItemRefList::Contains(const CBarItem* item) const
{
    for (int i = 0; i < count; ++i)
        if (entries[i].item == item)
            return true;
    return false;
}

bool TItemRefList::Add(int16_t value, CBarItem* item, CTrkBar* trkBar)
{
    if (!item || Contains(item))
        return true;
    if (!HasRoom())
        return false;
    entries[count++] = TItemRef{value, item, trkBar};
    return true;
}

bool TItemRefList::CollectLinked(CTrkBar& store, const CRawHead& note, int kind, bool ending)
{
    std::vector<CBarItem*> hidden;
    bool room = true;
    for (;;) {
        CBarItem* item =
            ending ? store.FindItemEndingAt(note, kind) : store.FindItemStartingAt(note, kind);
        if (!item)
            break;
        item->Rec().flags |= kItemDeleted;
        hidden.push_back(item);
        if (!Add(0, item, &store)) {
            room = false;
            break;
        }
    }
    // This also runs when the list filled up: the item that did not fit is already in hidden, so
    // its flag is lifted too.
    for (CBarItem* item : hidden)
        item->Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
    return room;
}
