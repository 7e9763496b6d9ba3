#pragma once
// An array item record: an element of a score array (page, system, staff, track, bar,
// track-bar). After the score-item header it keeps its index in the array and a flags byte whose
// kArrayLast bit marks the last element; the other bits belong to the subclasses.
#include "model/ScoreItem.h"

class CArrayItem : public CScoreItem
{
public:
    TArrayItemRec& Rec() { return *reinterpret_cast<TArrayItemRec*>(this); }
    const TArrayItemRec& Rec() const { return *reinterpret_cast<const TArrayItemRec*>(this); }

    int16_t GetIndex() const { return Rec().index; }
    void SetIndex(int16_t index) { Rec().index = index; }
    bool IsLastElement() const { return (Rec().flags & kArrayLast) != 0; }
    void SetLastElement(bool last)
    {
        Rec().flags = static_cast<uint8_t>(last ? Rec().flags | kArrayLast
                                                : Rec().flags & ~kArrayLast);
    }
    // The next element of the array, or null after the last one.
    CArrayItem* GetNextElement()
    {
        return IsLastElement() ? nullptr
                               : reinterpret_cast<CArrayItem*>(Bytes() + Header().length);
    }
};
