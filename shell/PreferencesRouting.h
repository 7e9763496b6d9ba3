#pragma once
// The playback routing the score model reads and writes, kept in the preferences record
// (gPreferences): "&Remap Unknown Devices To:" and the MIDI thru routing. A thru routing set here
// reaches the MIDI engine's copy (gMidiPreferences) at once.
#include "model/RoutingPreferences.h"

class CPreferencesRouting : public IRoutingPreferences
{
public:
    int16_t GetRemapPort() const override;
    int16_t GetRemapChannel() const override;
    bool GetRemapUnknown() const override;
    int16_t GetThruPort() const override;
    int16_t GetThruChannel() const override;
    int32_t GetThruPatch() const override;
    int16_t GetThruTranspose() const override;
    void SetThruRouting(int16_t port, int16_t channel, int32_t patch) override;
    void SetThruTranspose(int16_t semitones) override;
    char* GetThruName() override;
};
