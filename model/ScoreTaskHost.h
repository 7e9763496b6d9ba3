#pragma once
// What the score asks of the editing subsystem when code outside a task changes it (the track
// list, controller lanes, piano roll, recording, the instrument chooser): a plain undoable score
// task for the document, its undo copies, and its place on the document's undo list. The editing
// subsystem installs its implementation with SetScoreTaskHost; the built-in default makes no
// task, so no change can be opened there.
#include <cstdint>

class CScoreTask;
class CZinDoc;

class IScoreTaskHost
{
public:
    virtual ~IScoreTaskHost() = default;

    // A plain score task for the document and its current context, named by the string id; null
    // when none can be made.
    virtual CScoreTask* CreateTask(CZinDoc* document, int nameId);
    // Undo copies of every array of the score; false when memory fails.
    virtual bool SaveAll(CScoreTask& task);
    // Undo copies of the track-bars and bars of the range; false when memory fails.
    virtual bool SaveRange(CScoreTask& task, int16_t firstTrack, int16_t firstBar,
                           int16_t lastTrack, int16_t lastBar);
    // The task redraws everything when it is done or undone.
    virtual void SetRedrawAll(CScoreTask& task, bool on);
    // Pushes the task on the document's undo list, which then owns it.
    virtual void AddUndoTask(CZinDoc* document, CScoreTask& task);
    // Deletes a task that did not reach the undo list.
    virtual void DeleteTask(CScoreTask* task);
};

// The installed host, or the built-in default.
IScoreTaskHost& GetScoreTaskHost();
// Installs a host (null: the default again); the caller keeps it alive while installed.
void SetScoreTaskHost(IScoreTaskHost* host);
