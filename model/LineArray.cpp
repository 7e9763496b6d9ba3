#include "model/LineArray.h"

#include "model/ChunkStream.h"
#include "model/Line.h"

#include <new>

CLineArray::CLineArray() : CScoreArray(kElementSize) {}

bool CLineArray::CopyTo(CStdArray& target)
{
    if (&target == this)
        return true;
    auto* lines = dynamic_cast<CLineArray*>(&target);
    if (lines)
        lines->ReleaseElements(0); // the systems about to be overwritten let go of their staves
    if (!CScoreArray::CopyTo(target))
        return false;
    if (!lines)
        return true;
    // The raw copy shares the source's staff arrays: first no copied system has one, then each
    // gets its own copy.
    for (int16_t i = 0; i < lines->GetCount(); ++i)
        static_cast<CLine*>(lines->GetElement(i))->Rec().staves = 0;
    for (int16_t i = 0; i < lines->GetCount(); ++i) {
        auto* source = static_cast<CLine*>(GetElement(i));
        if (!source->CopyTo(*static_cast<CLine*>(lines->GetElement(i))))
            return false;
    }
    return true;
}

bool CLineArray::InsertStaffInAll(int16_t index)
{
    for (int16_t i = 0; i < GetCount(); ++i) {
        if (!static_cast<CLine*>(GetElement(i))->InsertStaff(index))
            return false;
    }
    return true;
}

bool CLineArray::RemoveStaffFromAll(int16_t index)
{
    for (int16_t i = 0; i < GetCount(); ++i)
        static_cast<CLine*>(GetElement(i))->DeleteStaff(index);
    return true;
}

uint32_t CLineArray::GetElementTag() const
{
    return ChunkTag("LINE");
}

CStdArray* CLineArray::NewEmpty() const
{
    return new (std::nothrow) CLineArray;
}
