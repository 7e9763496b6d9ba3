#pragma once
// "Edit Barre": the barre the cursor points at takes the settings of the "Barre Settings"
// dialog (type letter, line, brackets, amount and fret). A "continue until" barre has no such
// settings and is left alone.
#include "editing/AddBendTask.h"
#include "editing/BarreSettings.h"
#include "resources/CommandIds.h"

class CBarre;

class CAddBarreTask : public CAddBendTask
{
public:
    static CAddBarreTask* Create(CZinDoc& document, int command);

    bool Prepare() override;
    void Do() override;

    // The settings the dialog starts from; kept from one use to the next.
    static TBarreSettings& Settings();

private:
    // The live barre of the cursor's track-bar that the cursor's hit points at, or null.
    CBarre* FindBarre() const;
};
