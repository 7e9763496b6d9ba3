#pragma once
// "Increase Measures on System" and "Decrease Measures on System": the cursor's system takes the
// next system's first bar, or gives its last bar to the next system; the systems after it pass
// the change on to the last one. A multi-measure rest moves whole: when the bar that crosses is
// the start of one, the rest of its bars cross with it.
//
// What holds: nothing changes (and nothing is kept for undo) on the score's last system, on a
// page without systems or a system without bars, or when decreasing a system that shows one bar.
#include "editing/Cruise.h"

class CWrapBarTask : public CCruise
{
public:
    static constexpr int kIncrease = 34002;
    static constexpr int kDecrease = 34003;

    static CWrapBarTask* Create(CZinDoc& document, int command);

    void Do() override;

private:
    void Increase(int first);
    void Decrease(int first);
    // The first bar of the multi-measure rest that holds the bar (the bar itself when none does).
    int RestStartAt(int bar) const;
    void KeepRestsWhole(int first, bool forward);
    void FinishLast(int first);
};
