#pragma once
// "Erase Item": the eraser's action on the one item it hit (gHitItem, with gHitPart and
// gHitPartCode telling which part): a clef or key signature goes and the running attributes are
// carried again; a hit note mark is taken off its note; a hit head is taken out of its chord (the
// note goes with its last head); a rest goes; a pedal loses the hit notch; a multi-bar rest and
// items that cannot be dragged stay; any other draggable item goes.
//
// The eraser's other actions are their own tasks (CEraseBarTask, CErasePageTextTask,
// CEraseBracketTask); Create makes the right one for the command the page pane routes.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CEraseTask : public CCruise
{
public:
    // The erase task of the command, initialised with the command as its name and value 0; null
    // for another command.
    static CCruise* Create(CZinDoc& document, int command);

    void Do() override;

private:
    void EraseNoteOrRest(CBarItem& item);
};
