/*
 * Inserts bars into the score's bar array so that a bar whose initialisation fails or throws is
 * taken out again before the caller hears of it.
 */
#include "model/BarArray.h"

#include "model/Bar.h"
#include "model/ChunkStream.h"

#include <new>

CBarArray::CBarArray() : CScoreArray(kElementSize) {}

void* CBarArray::InsertEmpty(int16_t index)
{
    void* gap = CScoreArray::InsertEmpty(index);
    if (!gap)
        return nullptr;
    bool initialised = false;
    try {
        initialised = static_cast<CBar*>(gap)->Init();
    } catch (...) {
        // Undone before the rethrow, or a half-initialised bar would stay in the array.
        RemoveAt(index);
        throw;
    }
    if (!initialised) {
        RemoveAt(index);
        return nullptr;
    }
    return GetAt(index);
}

uint32_t CBarArray::GetElementTag() const
{
    return ChunkTag("BAR ");
}

CStdArray* CBarArray::NewEmpty() const
{
    return new (std::nothrow) CBarArray;
}
