#pragma once
// The items attached to a note, each with the track-bar that holds it: a fixed list of at most
// kCapacity entries that the chord fills (CRawHead::CollectAttached) and placement and the note
// drags read. An item is listed at most once.
#include <cstdint>

class CBarItem;
class CRawHead;
class CTrkBar;

struct TItemRef
{
    int16_t value = 0; // what the filler notes with the item (the head it hangs on, or 0)
    CBarItem* item = nullptr;
    CTrkBar* trkBar = nullptr; // the track-bar that holds the item
};

class TItemRefList
{
public:
    static constexpr int kCapacity = 256;

    void Init() { m_count = 0; }
    int GetCount() const { return m_count; }
    bool HasRoom() const { return m_count < kCapacity; }
    const TItemRef& operator[](int n) const { return m_entries[n]; }
    bool Contains(const CBarItem* item) const;
    // Adds an entry unless the item is listed already; false when the list is full.
    bool Add(int16_t value, CBarItem* item, CTrkBar* trkBar);
    // Lists every item of the head's voice of the kind (CTrkBar::FindItemStartingAt and
    // FindItemEndingAt: -1 a slur or line, -2 a line) that ends at the head (ending) or starts
    // there, searched from the track-bar. Each found item is hidden while the search goes on so
    // that the next search finds the next one, and shown again at the end. False when the list
    // filled up.
    bool CollectLinked(CTrkBar& trkBar, CRawHead& head, int kind, bool ending);
    // Lists the slurs and lines that start or end at the head and, for a tuplet member, every
    // tuplet of its voice that reaches over it (tuplets nest). False when the list filled up.
    bool CollectSpans(CTrkBar& trkBar, CRawHead& head);

private:
    int m_count = 0;
    TItemRef m_entries[kCapacity];
};
