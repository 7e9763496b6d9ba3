#pragma once
// The array of the score's systems: fixed-size CLine records of kElementSize bytes, bound to their
// class in place after every insertion, resize, load or raw copy. Element tag "LINE". Each system
// owns its staff array: a copy of the array gives every copied system a staff array of its own,
// and staves are inserted and removed in every system at once.
#include "model/ScoreArray.h"

class CLineArray : public CScoreArray
{
public:
    static constexpr int16_t kElementSize = 82; // bytes of one CLine record in memory

    CLineArray();
    // The base copy; then every system of the copy gets a copy of its source system's staff
    // array. False as soon as one cannot be made.
    bool CopyTo(CStdArray& target) override;
    // Inserts a staff at the index in every system; false as soon as one system fails.
    bool InsertStaffInAll(int16_t index);
    // Removes the staff at the index from every system.
    bool RemoveStaffFromAll(int16_t index);
    uint32_t GetElementTag() const override;

protected:
    CStdArray* NewEmpty() const override;
    EItemClass GetElementClass() const override { return kClassLine; }
};
