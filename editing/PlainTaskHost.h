#pragma once
// Undoable changes made outside a task (the track list, the instrument chooser, the piano roll,
// recording, note entry): a plain score task (CScoreTask) for the document, started at the
// document's cursor and made its current task; its undo copies; and its place on the document's
// undo list, which then owns it and marks the document modified. While it is the document's
// current task, every change that asks for undo copies (CZinDoc::PrepareChange) keeps them in it.
#include "model/ScoreTaskHost.h"

class CPlainTaskHost : public IScoreTaskHost
{
public:
    // Null without a document or when memory for the task runs out.
    CScoreTask* CreateTask(CZinDoc* document, int nameId) override;
    bool SaveAll(CScoreTask& task) override;
    bool SaveRange(CScoreTask& task, int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                   int16_t lastBar) override;
    void SetRedrawAll(CScoreTask& task, bool on) override;
    // Without a document the task is deleted: nothing else would own it.
    void AddUndoTask(CZinDoc* document, CScoreTask& task) override;
    void DeleteTask(CScoreTask* task) override;
};
