#pragma once
// The metronome: an accented click on the first tick of each bar and a plain click on every
// other beat, each a note on the click's own port and channel (gMidiPreferences). The engine
// steps it once per sequencer tick while its click switch is on; the tape deck starts it with
// the first bar's lengths and the performer restarts it at each new bar. Each beat clicks once,
// on its tick: a bar that starts in a tick the metronome has already stepped does not click that
// tick a second time.
#include "sequencer/MetronomeClient.h"

#include <cstdint>

class TMetronome : public IMetronomeClient
{
public:
    // Silences a sounding click and starts counting at startTick of a bar of the lengths.
    void Start(int16_t barLength, int16_t beatLength, int32_t startTick);
    // A bar starts at startTick of its length in the tick being played; stepped: the metronome
    // has already stepped this tick (the engine steps it before the performer).
    void StartInTick(int16_t barLength, int16_t beatLength, int32_t startTick, bool stepped);
    void Tick() override;
    void Stop() override;

    int16_t m_beatPos = 0;
    int16_t m_barPos = 0;
    int16_t m_beatLength = 480;
    int16_t m_barLength = 1920;
    int16_t m_clickLeft = 0; // ticks until the sounding click's note-off; 0 silent
    int16_t m_clickPort = 0;
    int16_t m_clickNote = 0;
    int16_t m_clickChannel = 0;

private:
    enum EClick : uint8_t
    {
        kNoClick,
        kAccent,
        kPlain
    };
    // Which click is due at the current positions.
    EClick Due() const;
    void Click(EClick which);
    void Move();

    EClick m_lastClick = kNoClick; // the click of the last step
};

extern TMetronome gMetronome;
