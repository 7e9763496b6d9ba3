#pragma once
// "Transcribe": the selection becomes raw notes as Notes to Raw makes them, and then the voices
// that held them are transcribed again with the quantize grid of the preferences, each voice on
// its own.
#include "editing/NoteToRawTask.h"

class CNotateTask : public CNoteToRawTask
{
public:
    void ForEachTrack() override;
};
