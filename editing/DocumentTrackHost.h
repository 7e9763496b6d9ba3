#pragma once
// What a track tells the program when its routing is chosen or it is edited: the current
// document (the one whose score is current) is marked modified and takes the document commands
// ("Setup Track..."), the application takes its notifications (the track window repaints, a port
// was chosen), and the play state says whether the sequencer plays.
#include "model/TrackHost.h"

class CDocumentTrackHost : public ITrackHost
{
public:
    // The playback performer would reload the track's voices, or silence and restore the track,
    // while the sequencer plays; it is not part of the program yet, so these reach nobody.
    void UpdateTrackVoices(int16_t track) override;
    void MuteTrack(int16_t track) override;
    void UnmuteTrack(int16_t track) override;

    void MarkModified() override;
    void SendAppCommand(int command) override;
    void SendDocumentCommand(int command) override;
    bool IsPlaying() const override;
};
