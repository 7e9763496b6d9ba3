/*
 * Forwards track changes to the performer: voice updates go through unconditionally, mute and
 * unmute while gMidiRunning is set.
 */
#include "shell/PerformerTrackHost.h"

#include "sequencer/Midi.h"
#include "sequencer/Performer.h"

void CPerformerTrackHost::UpdateTrackVoices(int16_t track)
{
    gPerformer.UpdateTrackVoices(track);
}

void CPerformerTrackHost::MuteTrack(int16_t track)
{
    if (gMidiRunning)
        gPerformer.MuteTrack(track);
}

void CPerformerTrackHost::UnmuteTrack(int16_t track)
{
    if (gMidiRunning)
        gPerformer.UnmuteTrack(track);
}
