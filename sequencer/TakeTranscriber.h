#pragma once
// What the tape deck asks of the transcription engine at the end of a take with AutoTranscribe
// on: the performance notes of a track's bars turned into notation. The interchange library
// installs it; without one the raw notes of the take stay as they were played.
#include <cstdint>

class CScore;

class ITakeTranscriber
{
public:
    virtual ~ITakeTranscriber() = default;
    // Transcribes bars firstBar to lastBar of the track from the voice, on the quantise grid
    // (ticks); false when it failed.
    virtual bool TranscribeBars(CScore& score, int track, int firstBar, int lastBar, int voice,
                                int gridTicks, bool oneVoicePerStaff) = 0;
};

// The installed transcriber, or null.
ITakeTranscriber* GetTakeTranscriber();
void SetTakeTranscriber(ITakeTranscriber* transcriber);
