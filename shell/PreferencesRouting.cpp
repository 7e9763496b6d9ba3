/*
 * Serves the model's routing queries straight from gPreferences. The two thru setters write there
 * and to gMidiPreferences, so both records must change together.
 */
#include "shell/PreferencesRouting.h"

#include "sequencer/MidiPreferences.h"
#include "editing/Preferences.h"

// GetThruName hands out this array as a bare pointer without a length, so its size has to stay
// tied to the constant.
static_assert(sizeof(TPreferences::thruLabel) == kThruNameSize);

int16_t CPreferencesRouting::GetRemapPort() const
{
    return gPreferences.remapPort;
}

int16_t CPreferencesRouting::GetRemapChannel() const
{
    return gPreferences.remapChannel;
}

bool CPreferencesRouting::GetRemapUnknown() const
{
    return gPreferences.remapUnknown != 0;
}

int16_t CPreferencesRouting::GetThruPort() const
{
    return gPreferences.thruPort;
}

int16_t CPreferencesRouting::GetThruChannel() const
{
    return gPreferences.thruChannel;
}

int32_t CPreferencesRouting::GetThruPatch() const
{
    return gPreferences.thruPatch;
}

int16_t CPreferencesRouting::GetThruTranspose() const
{
    return gPreferences.thruTranspose;
}

void CPreferencesRouting::SetThruRouting(int16_t port, int16_t channel, int32_t patch)
{
    gPreferences.thruPort = port;
    gPreferences.thruChannel = channel;
    gPreferences.thruPatch = patch;
    // The engine echoes through its own copy.
    gMidiPreferences.thruPort = uint16_t(port);
    // The engine's copy keeps the low four bits, so 16 becomes 0, while gPreferences holds the
    // channel as given.
    gMidiPreferences.thruChannel = uint8_t(channel & 15);
    gMidiPreferences.thruPatch = patch;
}

void CPreferencesRouting::SetThruTranspose(int16_t semitones)
{
    gPreferences.thruTranspose = semitones;
    gMidiPreferences.thruTranspose = semitones;
}

// Points into gPreferences itself: writing through it changes the stored label.
char* CPreferencesRouting::GetThruName()
{
    return gPreferences.thruLabel;
}
