#pragma once
// The editing switch "&Hold Timing" (command 36104, "Hold timing constant as notes are added and
// deleted"): while it is not 0, retiming keeps the played time of every head and leaves grace
// notes where they were played. Off (0) when the program starts; the application's command
// toggles it, and retiming and the grace-note task read it.
#include "resources/CommandIds.h"
#include <cstdint>

extern int16_t gHoldTiming;
