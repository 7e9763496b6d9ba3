#pragma once
// "Edit Ending": the numbers and text of the ending bracket at the cursor, through the Set
// Ending dialog.
//
// What holds: only a live ending in a bar's own list is edited, in the bar that holds it.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CEndingTask : public CCruise
{
public:
    static constexpr int kBufferSize = 256;

    static CEndingTask* Create(CZinDoc& document, int command);

    bool Prepare() override;
    void Do() override;

private:
    alignas(8) unsigned char m_buffer[kBufferSize] = {};
    int16_t m_endingBar = -1;
};
