#pragma once
// Turns the MIDI input queued during a take into items of the score: each played note becomes a
// performance note (kind 112) of the track-bar where it started, other channel messages become
// MIDI data items (kinds 170-174), as the record mode and filters of gMidiPreferences allow. The
// tape deck starts it for each take (Init) and converts bar by bar while recording and once more
// at Stop (Convert). Input times are ticks on the play axis (0 = the start of the first bar);
// notes still held at Stop are never stored.
#include "sequencer/PunchRange.h"

#include <cstdint>

class CScore;

// Appends bars until the score has bar `bar`, as a take that goes on past the score's end does;
// false when a bar could not be added. Adding a bar moves the score's bar and track-bar records
// (and may move its systems and pages), so whatever the score context (gScoreContext) named of
// this score is forgotten: whoever goes on makes its own track-bar current again.
bool AppendBarsThrough(CScore& score, int bar);

// A note being played (the keys held, at most 64).
struct TRecNote
{
    int32_t start = 0;    // input time
    int32_t duration = 0; // ticks
    int16_t track = 0;
    int16_t bar = 0;
    int16_t tick = 0; // tick in the bar
    uint8_t inUse = 0;
    uint8_t splitKey = 0;
    uint8_t key = 0;
    uint8_t velocity = 0;
    uint8_t release = 0;
    uint8_t voice = 0;
    uint8_t channel = 0;
};

class CRecorder
{
public:
    static constexpr int kMaxPending = 64;

    void Init(CScore& score, const TPunchRange& range, int track, int voice, int firstBar,
              int splitKey);
    // Converts what the queue holds up to and including bar `upTo`; entries of later bars stay
    // queued. False when the score could not take a bar or an item.
    bool Convert(int upTo);
    void CloseBar(int bar);

    bool NoteOn(const uint8_t* entry);
    bool NoteOff(const uint8_t* entry);
    bool OtherMessage(const uint8_t* entry);
    bool StoreNote(const TRecNote& note);
    int BarPlayingLength(int bar) const;

    int16_t m_track = 0;
    int16_t m_voice = 0;
    int16_t m_firstBar = 0;
    int16_t m_splitKey = -1;
    int16_t m_bar = 0;
    int16_t m_grid = 120;
    int16_t m_rounding = 59;
    int32_t m_barStart = 0;
    int32_t m_eventTime = 0;
    int32_t m_eventTick = 0;
    TPunchRange m_range;
    TRecNote m_pending[kMaxPending];
    CScore* m_score = nullptr;
};
