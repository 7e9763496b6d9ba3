#pragma once
// "Display on Prev Staff" (35600) and "Display on Next Staff" (35601): the selected heads and
// rests are shown one staff up or down (at most two staves from their own), where a staff
// exists; they stay in their own track.
#include "editing/Cruise.h"

class CNewStaffTask : public CCruise
{
public:
    static constexpr int kPrevStaff = 35600;
    static constexpr int kNextStaff = 35601;

    static CNewStaffTask* Create(CZinDoc& document, int command);

    void DoItem() override;
    void EndVoice() override;

private:
    int ClefOf(int track) const;
};
