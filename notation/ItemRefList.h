#pragma once
// TItemRefList: a fixed list of at most 256 items, each with the track-bar that holds it and a
// 16-bit value for its user; the items attached to a note are gathered into one
// (CRawHead::CollectAttached). An item is listed once.
#include <cstdint>

class CBarItem;
class CRawHead;
class CTrkBar;

struct TItemRef
{
    int16_t value = 0;
    CBarItem* item = nullptr;
    CTrkBar* trkBar = nullptr;
};

struct TItemRefList
{
    static constexpr int kCapacity = 256;

    int count = 0;
    TItemRef entries[kCapacity];

    bool HasRoom() const { return count < kCapacity; }
    bool Contains(const CBarItem* item) const;
    // Adds the item unless it is listed already; false when the list is full.
    bool Add(int16_t value, CBarItem* item, CTrkBar* trkBar);
    // Lists, in the store, every item of the kind (-1 slurs and lines) that ends at the note
    // (ending) or starts there, hiding each found one so that the next search finds the next;
    // the found items show again at the end. False when the list filled up.
    bool CollectLinked(CTrkBar& store, const CRawHead& note, int kind, bool ending);
};
