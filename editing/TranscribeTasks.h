#pragma once
// What the Transcribe command asks of the transcription engine, which stands above the editing
// library: a new Transcribe task (the selection becomes raw notes, which are then transcribed
// again). The interchange library implements it and the program's assembly installs it; without
// one the command makes no task and the score stays as it is.
class CNoteToRawTask;

class ITranscribeTasks
{
public:
    virtual ~ITranscribeTasks() = default;
    // A new Transcribe task, not yet initialised; the caller owns it.
    virtual CNoteToRawTask* CreateTranscribeTask() = 0;
};

// The installed maker, or null.
ITranscribeTasks* GetTranscribeTasks();
// Installs one (null: none); the caller keeps it alive while installed.
void SetTranscribeTasks(ITranscribeTasks* tasks);
