/*
 * Holds one borrowed pointer to the installed pop-ups, so their object must outlive its use here.
 */
#include "sequencer/ChooserPopups.h"

namespace {
IChooserPopups gDefaultChooserPopups;
IChooserPopups* gChooserPopups = nullptr;
} // namespace

IChooserPopups& GetChooserPopups()
{
    return gChooserPopups ? *gChooserPopups : gDefaultChooserPopups;
}

void SetChooserPopups(IChooserPopups* popups)
{
    gChooserPopups = popups;
}
