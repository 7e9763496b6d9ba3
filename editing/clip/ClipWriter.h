#pragma once
// Copy: packs the document's selection, with the bars it lies in, into one self-contained block
// (ClipHeader.h) and puts it on the program's clipboard. A short-lived packer on the stack of the
// copy. What it takes: every bar of the selection's range whole (with all its bar-level items);
// of the tracks and bars of the range, the selected records, the clefs and key signatures that
// lie inside the range (selected or not), a selected tempo mark marked as such; of a selected
// chord only its selected heads, with all of its marks. Deleted records never.
#include "editing/SelectRange.h"
#include "editing/clip/ClipHeader.h"

#include <cstdint>

class CBarItem;
class CGlobalBuffer;
class CScore;
class CTrkBar;
class CZinDoc;

class CClipWriter
{
public:
    // Copies the selection onto the clipboard; false when memory ran out (the clipboard is then
    // empty, or unchanged when not even the header could be had).
    bool Copy(CZinDoc& document);

    // The two sections; false when memory runs out.
    bool PackBars(CGlobalBuffer& buffer);
    bool PackItems(CGlobalBuffer& buffer);
    // Whether a position (1/1024 of the bar) of the bar lies inside the range.
    bool IsInRange(int bar, int position) const;

    const TClipHeader& GetHeader() const { return m_header; }

private:
    // Appends the record as the block keeps it (a chord with some heads selected: those heads
    // and all marks) to the work bytes; false when memory runs out.
    bool PackRecord(CGlobalBuffer& work, const CBarItem& item, bool tempoMark);
    // Notes a copied record in the header's extents.
    void Account(const CBarItem& item, int track, int bar, int32_t barOffset);

    CScore* m_score = nullptr;
    TSelectRange m_range = TSelectRange::Empty();
    TClipHeader m_header{};
    int m_previousVoice = -1;
};
