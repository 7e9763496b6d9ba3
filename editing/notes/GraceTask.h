#pragma once
// Grace notes ("Enable Grace Note" 1020, "Grace Notes" 35709): the selected heads of each
// selected note move into a grace note of their own placed just before it. The grace note takes
// its time from the note (up to half of the note's length, never more than its own); with Hold
// Timing on, a note that gave up every head leaves its time to the notes that follow instead.
// The grace notes made in a voice are inserted when the voice ends, each in its own bar.
#include "editing/Cruise.h"
#include "foundation/GlobalBuffer.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CGraceTask : public CCruise
{
public:
    static constexpr int kMenuCommand = 35709;

    static CGraceTask* Create(CZinDoc& document, int command);

    void DoItem() override;
    void EndVoice() override;

private:
    CGlobalBuffer m_graceNotes; // the records made in the voice being walked
    uint8_t m_replaced = 0;     // the last note handled gave up every head
};
