/*
 * Gives access to the installed drum-map library, or to a default whose null rows callers must
 * check for.
 */
#include "model/DrumLib.h"

namespace {

IDrumLib gDefaultDrumLib;
IDrumLib* gCurrentDrumLib = nullptr;

} // namespace

const uint8_t* IDrumLib::GetNoteRow(int) const
{
    return nullptr;
}

IDrumLib& GetDrumLib()
{
    return gCurrentDrumLib ? *gCurrentDrumLib : gDefaultDrumLib;
}

void SetDrumLib(IDrumLib* library)
{
    gCurrentDrumLib = library;
}
