#pragma once
// The array of the score's tracks: fixed-size CTrack records of kElementSize bytes, bound to their
// class in place after every insertion, resize, load or raw copy. Element tag "TRAK".
#include "model/ScoreArray.h"

class CTrackArray : public CScoreArray
{
public:
    static constexpr int16_t kElementSize = 304; // bytes of one CTrack record in memory

    CTrackArray();
    uint32_t GetElementTag() const override;

protected:
    CStdArray* NewEmpty() const override;
    EItemClass GetElementClass() const override { return kClassTrack; }
};
