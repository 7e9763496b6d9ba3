#pragma once
// What the marks (dynamics, hairpins, expressions, tempo marks, lyrics, chord symbols, guitar
// frames, jumps, endings, ottavas) ask of the editing subsystem: their editing command goes to
// the current document (the one whose score is current) as a menu command would, through the
// document shell's command entry; a detached tempo mark lands where it is dropped (CDetachedDrop;
// with Ctrl on the staff of any track but the first it becomes that track's mark); and an ottava
// line dragged sideways is built again over its new bars (COttavaRebuild).
#include "notation/MarkHost.h"

class CMarkCommandHost : public IMarkHost
{
public:
    void PostDocumentCommand(int commandId) override;
    bool ResolveDrop(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace,
                     TTextDropTarget& target) override;
    bool RebuildOttava(CBarItem& ottava, TDragInfo* drag) override;
};
