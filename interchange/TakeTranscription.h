#pragma once
// The tape deck's transcription at the end of a take (ITakeTranscriber): the program-wide
// transcriber set up for the take's score with the quantise grid, every raw note of the bars,
// beaming on, and several voices unless one voice per staff is asked for. The assembly installs
// it for the run.
#include "sequencer/TakeTranscriber.h"

class CTakeTranscription : public ITakeTranscriber
{
public:
    bool TranscribeBars(CScore& score, int track, int firstBar, int lastBar, int voice,
                        int gridTicks, bool oneVoicePerStaff) override;
};
