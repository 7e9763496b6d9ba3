#pragma once
// The array of one track's bar stores, one per bar: fixed-size CTrkBar records of kElementSize
// bytes, bound to their class in place after every insertion, resize, load or raw copy. Element tag
// "BDAT".
#include "model/ScoreArray.h"

class CTrkBarArray : public CScoreArray
{
public:
    static constexpr int16_t kElementSize = 24; // bytes of one CTrkBar record in memory

    CTrkBarArray();
    uint32_t GetElementTag() const override;

protected:
    CStdArray* NewEmpty() const override;
    EItemClass GetElementClass() const override { return kClassTrkBar; }
};
