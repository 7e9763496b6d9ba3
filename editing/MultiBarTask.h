#pragma once
// "Multi-Measure Rest": combines the empty bars from the cursor's bar on into multi-measure rests
// (a count of 1 dissolves the rest there and lays the systems out again by their pages'
// settings); and the edit of a clicked multi-measure rest, which changes only how it is drawn.
//
// What holds: an edit changes only the live rest of the cursor's track-bar that the cursor names;
// anything else at the cursor leaves the score alone.
#include "editing/Cruise.h"
#include "notation/MultiRest.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CMultiBarTask : public CCruise
{
public:
    static constexpr int kCommand = 34010;
    static constexpr int16_t kDefaultInset = 240; // 1/20 point
    static constexpr int16_t kShortest = 2;
    static constexpr int16_t kLongest = 999;

    static CMultiBarTask* Create(CZinDoc& document, int command);

    bool Prepare() override;
    void Do() override;

    int16_t GetCount() const { return m_count; }

private:
    // The cursor's item when it is a live rest of the cursor's track-bar.
    CBarItem* EditedRest() const;
    void Combine();

    int16_t m_count = 1;
    alignas(8) unsigned char m_buffer[CMultiRest::kLength] = {};
};
