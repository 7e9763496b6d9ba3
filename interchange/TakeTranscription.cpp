/*
 * Configures the shared gTranscriber for one take, runs it at once and reports its zero error code
 * as true.
 */
#include "interchange/TakeTranscription.h"

#include "interchange/Transcriber.h"

#include <algorithm>

bool CTakeTranscription::TranscribeBars(CScore& score, int track, int firstBar, int lastBar,
                                        int voice, int gridTicks, bool oneVoicePerStaff)
{
    // Setup replaces whatever settings an earlier user of gTranscriber left.
    gTranscriber.Setup(&score, int16_t(std::clamp(gridTicks, 1, 1920)), true, true,
                       !oneVoicePerStaff);
    return gTranscriber.TranscribeBars(int16_t(track), int16_t(firstBar), int16_t(lastBar),
                                       int16_t(voice & 7)) == 0;
}
