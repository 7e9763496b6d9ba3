#pragma once
// "Delete Bracket": the eraser on a bracket removes bracket slot gHitPart of the cursor's track
// on every system; the other slots shift down and the systems' left margins follow.
#include "editing/Cruise.h"

class CEraseBracketTask : public CCruise
{
public:
    void Do() override;
};
