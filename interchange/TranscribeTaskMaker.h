#pragma once
// The Transcribe command's task (ITranscribeTasks): CNotateTask, the transcription engine's own.
// The assembly installs it for the run.
#include "editing/TranscribeTasks.h"

class CTranscribeTaskMaker : public ITranscribeTasks
{
public:
    CNoteToRawTask* CreateTranscribeTask() override;
};
