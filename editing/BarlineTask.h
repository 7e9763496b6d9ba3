#pragma once
// The barline types of the score's context menu (2300 standard, 2301 double, 2302 start repeat,
// 2303 end repeat, 2304 final, 2305 dashed, 33224 invisible; 2306-2308 change nothing): the kind
// of barline at the start or the end of the cursor's bar, the start when the cursor lies in the
// bar's first half. What holds: the last bar's final barline is the score's own flag (its end
// code stays standard); "Standard" at the first bar toggles a one-staff score's opening barline.
// The task has no undo name.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CBar;

class CBarlineTask : public CCruise
{
public:
    static CBarlineTask* Create(CZinDoc& document, int command);

    void Do() override;
    // Sets the bar's end barline: its repeat jumper goes, and the score's last bar takes the
    // final kind into the score's flag.
    void SetEndBarline(CBar& bar, int code);
};
