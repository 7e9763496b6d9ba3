#pragma once
// The drag of a beam: its ends and slope follow the beam's own drag; at the drop the beam is
// rebuilt from its notes, and the tuplet brackets of its voice under it follow its change.
#include "editing/mouse/DragTask.h"

class CBeam;

class CDragBeam : public CDragTask
{
public:
    void BeginItemDrag(TDragInfo& drag) override;
    void DragItemEnd(TDragInfo& drag) override;

private:
    CBeam* m_beam = nullptr;
    bool m_stemsUp = false; // the beam's first stem direction at the press
    int m_startLine = 0;    // the beam's start and end lines at the press (staff steps)
    int m_endLine = 0;
    int m_startOffset = 0; // its first segment's vertical offsets (layout units)
    int m_endOffset = 0;
};
