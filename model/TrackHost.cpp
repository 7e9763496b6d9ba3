/*
 * Keeps one program-wide pointer to the installed host, which is not owned here, and falls back to
 * an inert default, so GetTrackHost always yields a usable reference.
 */
#include "model/TrackHost.h"

namespace {

ITrackHost gDefaultHost;
ITrackHost* gCurrentHost = nullptr;

} // namespace

void ITrackHost::UpdateTrackVoices(int16_t) {}

void ITrackHost::MarkModified() {}

void ITrackHost::SendAppCommand(int) {}

void ITrackHost::SendDocumentCommand(int) {}

bool ITrackHost::IsPlaying() const
{
    return false;
}

void ITrackHost::MuteTrack(int16_t) {}

void ITrackHost::UnmuteTrack(int16_t) {}

ITrackHost& GetTrackHost()
{
    return gCurrentHost ? *gCurrentHost : gDefaultHost;
}

void SetTrackHost(ITrackHost* host)
{
    gCurrentHost = host;
}
