#pragma once
// What text items ask of the editing subsystem: where a detached system text or rehearsal mark
// lands when it is dropped (CDetachedDrop; with Ctrl on a staff below the system's first visible
// staff it becomes that staff's text).
//
// A text asked to be edited (a double click with the selection tool) opens the in-place text
// entry on the page pane of its document, as a click of the text tool on it does, and the main
// tool bar's text tool shows the picture of the text's kind.
#include "notation/TextHost.h"

class CTextDropHost : public ITextHost
{
public:
    bool ResolveDrop(CText& text, TScorePos& dropPlace, TScorePos& endPlace,
                     TTextDropTarget& target) override;
    void OnTextToolClick(POINT point, CText& text) override;
    void SetToolImage(int toolId, int image) override;
};
