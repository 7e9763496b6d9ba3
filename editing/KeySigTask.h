#pragma once
// Set Key Signature (34004): a key signature at the cursor's place, in the cursor's staff or in
// every staff, chosen in dialog 238, optionally transposing the music that follows. Staves that
// are not pitched (percussion, tablature) never take one. On a staff shown transposed the key
// chosen is the written one and the concert key is stored. With the preference "Add Double Bar
// for Key Changes" a real change puts a double barline before the bar, and a double barline there
// goes back to standard when nothing changes any more.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CKeySigTask : public CCruise
{
public:
    static CKeySigTask* Create(CZinDoc& document);

    bool Prepare() override;
    void Do() override;
};
