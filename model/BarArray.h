#pragma once
// The array of the score's bars: fixed-size CBar records of kElementSize bytes, bound to their
// class in place after every insertion, resize, load or raw copy. Element tag "BAR " (with a
// trailing blank).
#include "model/ScoreArray.h"

class CBarArray : public CScoreArray
{
public:
    static constexpr int16_t kElementSize = 112; // bytes of one CBar record in memory

    CBarArray();
    // The score-array insertion, then the new bar is initialised (CBar::Init); null, with the
    // array as it was, when that fails.
    void* InsertEmpty(int16_t index) override;
    uint32_t GetElementTag() const override;

protected:
    CStdArray* NewEmpty() const override;
    EItemClass GetElementClass() const override { return kClassBar; }
};
