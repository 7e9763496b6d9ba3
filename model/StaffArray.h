#pragma once
// The array of the staves of one system, one per track: fixed-size CStaff records of kElementSize
// bytes, bound to their class in place after every insertion, resize, load or raw copy. Element tag
// "STAF".
#include "model/ScoreArray.h"

class CStaffArray : public CScoreArray
{
public:
    static constexpr int16_t kElementSize = 106; // bytes of one CStaff record in memory

    CStaffArray();
    uint32_t GetElementTag() const override;

protected:
    CStdArray* NewEmpty() const override;
    EItemClass GetElementClass() const override { return kClassStaff; }
};
