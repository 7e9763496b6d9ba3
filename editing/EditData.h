#pragma once
// The MIDI data editor's task (command 32875, undo name "MIDI Data"): it keeps undo copies of the
// document cursor's measure and of the cursor track's store of that measure, and runs the editor
// dialog, whose strokes change both at once. OK keeps the changes as one undoable step; Cancel
// puts the copies back and drops the task. No selection walk runs.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CZinDoc;

class CEditData : public CCruise
{
public:
    // A task initialised on the document for the command (value 0).
    static CEditData* Create(CZinDoc& document);

    bool Prepare() override;
    // Everything happened while the dialog was open.
    void Do() override {}
};

// The document's routing for the editor's command: runs it and returns true for that id,
// false (nothing done) for any other.
bool IsEditDataCommand(int id);
bool RunEditDataCommand(CZinDoc& document, int id);
