#pragma once
// The base of the connecting marks that keep a bend's record (pedal lines and the barre): a bend
// built at the cursor, laid from the first selected note to the last above the highest of them.
// It is never run by itself.
#include "editing/AddSlurTask.h"

class CAddBendTask : public CAddSlurTask
{
public:
    void CreateItem() override;
    void Finish() override;
};
