#pragma once
// "Edit Repeat": how many times the section of the clicked end repeat is played, through the
// Repeat Setting dialog; undo brings the old count back.
//
// What holds: only a live repeat-count mark is changed, in the bar that holds it; a stale hit
// changes nothing.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CRepeatTask : public CCruise
{
public:
    static CRepeatTask* Create(CZinDoc& document, int command);

    bool Prepare() override;
    void Do() override;

private:
    uint8_t m_count = 1;
    int16_t m_markBar = -1;
    int16_t m_markIndex = -1;
};
