#pragma once
// The array of the score's pages: fixed-size CPage records of kElementSize bytes, bound to their
// class in place after every insertion, resize, load or raw copy. Element tag "PAGE".
#include "model/ScoreArray.h"

class CPageArray : public CScoreArray
{
public:
    static constexpr int16_t kElementSize = 68; // bytes of one CPage record in memory

    CPageArray();
    uint32_t GetElementTag() const override;

protected:
    CStdArray* NewEmpty() const override;
    EItemClass GetElementClass() const override { return kClassPage; }
};
