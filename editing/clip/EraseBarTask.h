#pragma once
// "Delete Measure Part" and "Delete Ending": the eraser on a bar. An item of the bar's bar-level
// list that was hit (a jumper, an ending) is removed; a hit bar number is removed; a hit barline
// is made plainer one step at a time: a start barline that is not standard becomes standard,
// else an end barline that is not standard, else the next bar's start barline on the same
// system, else this bar's end barline becomes invisible. The score is renumbered afterwards.
#include "editing/Cruise.h"

class CEraseBarTask : public CCruise
{
public:
    void Do() override;

private:
    void EraseBarline();
};
