#pragma once
// What text items ask of the editing subsystem: where a detached system text or rehearsal mark
// lands when it is dropped (CDetachedDrop; with Ctrl on a staff below the system's first visible
// staff it becomes that staff's text).
//
// The main tool bar's text tool image and the page pane's in-place text editor are not part of the
// program yet: their requests (SetToolImage, OnTextToolClick) keep the built-in "nothing to do".
#include "notation/TextHost.h"

class CTextDropHost : public ITextHost
{
public:
    bool ResolveDrop(CText& text, TScorePos& dropPlace, TScorePos& endPlace,
                     TTextDropTarget& target) override;
};
