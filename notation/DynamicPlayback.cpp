/*
 * Checks the playback conditions together; a single failing one keeps the mark silent.
 */
#include "notation/DynamicPlayback.h"

bool ShouldPlayDynamicMark(const CBarItem& item, bool playDynamics, bool inPlayingRange)
{
    return playDynamics && inPlayingRange && !item.IsDeleted() &&
           (item.Rec().workFlags & kWorkNoPlayback) == 0;
}
