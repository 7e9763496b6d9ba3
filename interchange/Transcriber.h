#pragma once
// Turns performed notes (kind 112: each head keeps its played start as an offset from the note's
// time and its played duration) into notation in one track: notes (kind 144) on the quantize
// grid, chords of notes played together, ties across the bar line, rests and beams.
//
// What holds: the performed timing is never lost: whenever a note's time changes its heads'
// offsets change the opposite way, so that time plus offset stays the played start. There is one
// program-wide transcriber (gTranscriber); a caller sets it up and then asks it to transcribe a
// track over a range of bars.
#include <cstdint>
#include <vector>

class CScore;
class CTrkBar;
class CBarItem;

class CTranscriber
{
public:
    void Setup(CScore* score, int16_t grid, bool allNotes, bool beam, bool severalVoices);
    // 0 done, 1 cancelled, 100 memory exhausted. The last bar is limited to the score's last.
    int16_t TranscribeBars(int16_t track, int16_t firstBar, int16_t lastBar, int16_t firstVoice);
    // The grid line a time rounds to: a time rounds up only when it lies more than half a grid
    // plus one tick past a grid line (toward zero for negative times).
    int32_t RoundToGrid(int32_t time) const;
    int16_t GetGrid() const { return m_grid; }

private:
    bool TakesPart(CBarItem& item, int voice) const;
    bool QuantizeStarts(int16_t bar, int voice);
    bool MergeChords(int16_t bar, int voice);
    bool BuildVoiceNotes(int16_t bar, int voice);
    int32_t FirstStartAfter(int16_t bar, int voice) const;
    // The offsets (from the run's start) of the raw notes of the voice that take part.
    std::vector<long> RawNoteOffsets(CTrkBar& trkBar, int voice) const;

    CScore* m_score = nullptr;
    int16_t m_grid = 120;
    int16_t m_slack = 59;
    bool m_allNotes = true;
    bool m_beam = true;
    bool m_severalVoices = false;
    int16_t m_track = 0;
    int16_t m_lastBar = 0;
};

extern CTranscriber gTranscriber;
