#pragma once
// "Set Tempo": places a tempo mark in the cursor's bar, or edits the one already there, through
// the Set Tempo dialog, and carries the tempo into the following bars.
//
// What holds: the mark edited is one the task found live in a bar's own item list - the one the
// last hit test found, or the first mark at the time where the cursor's music before it ends; it
// is kept by its bar and its index in that bar's list, and only that bar is changed. A mark the
// hit test found earlier but that is no longer there is not touched: a new mark is added instead.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CAddTempoTask : public CCruise
{
public:
    static constexpr int kBufferSize = 256;

    static CAddTempoTask* Create(CZinDoc& document, int command);

    bool Prepare() override;
    void Do() override;

    bool IsEditing() const { return m_editIndex >= 0; }

private:
    alignas(8) unsigned char m_buffer[kBufferSize] = {};
    int16_t m_editBar = -1;   // the bar that holds the edited mark, or the cursor's bar
    int16_t m_editIndex = -1; // the mark's index in that bar's item list; -1 a new mark
};
