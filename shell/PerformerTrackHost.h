#pragma once
// The tracks' host of the program: the document's answers (CDocumentTrackHost), and while the
// sequencer plays, a track's new routing and its mute and solo reach the playback performer.
#include "editing/DocumentTrackHost.h"

class CPerformerTrackHost : public CDocumentTrackHost
{
public:
    void UpdateTrackVoices(int16_t track) override;
    void MuteTrack(int16_t track) override;
    void UnmuteTrack(int16_t track) override;
};
