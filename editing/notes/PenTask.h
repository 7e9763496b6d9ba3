#pragma once
// The Graphics palette's pen pickers on the selected graphics: line style (4801-4803), line
// width (4810-4821: 0 to 3/4 point in quarters, then 2 to 8 points), fill (4830 transparent,
// 4831 opaque) and arrow heads (4832-4835: none, at the start, at the end, at both ends).
#include "editing/Cruise.h"

class CPenTask : public CCruise
{
public:
    static constexpr int kStyleFirst = 4801;
    static constexpr int kStyleLast = 4803;
    static constexpr int kWidthFirst = 4810;
    static constexpr int kWidthLast = 4821;
    static constexpr int kTransparent = 4830;
    static constexpr int kOpaque = 4831;
    static constexpr int kArrowsFirst = 4832;
    static constexpr int kArrowsLast = 4835;

    static bool IsPenCommand(int command);
    static CPenTask* Create(CZinDoc& document, int command);

    void DoItem() override;
};
