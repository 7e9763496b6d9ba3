#pragma once
// What a track tells the program around it when its routing is chosen or it is edited: the
// performer reloads a track's voices during playback, the document is marked modified, the
// application gets a command (4316: the track window repaints; 2550), the document gets a command
// (33009, "Setup Track..."). Mute and solo reach the performer while the program plays. The
// application installs its host with SetTrackHost; the built-in default does nothing and never
// plays.
#include "resources/CommandIds.h"
#include <cstdint>

class ITrackHost
{
public:
    virtual ~ITrackHost() = default;

    virtual void UpdateTrackVoices(int16_t track);
    virtual void MarkModified();
    virtual void SendAppCommand(int command);
    virtual void SendDocumentCommand(int command);
    // The program-wide playing flag: true while the performer plays.
    virtual bool IsPlaying() const;
    // Silences or restores a track during playback.
    virtual void MuteTrack(int16_t track);
    virtual void UnmuteTrack(int16_t track);
};

// The host (the built-in default when none was installed).
ITrackHost& GetTrackHost();
// Installs the host; null puts the default back.
void SetTrackHost(ITrackHost* host);
