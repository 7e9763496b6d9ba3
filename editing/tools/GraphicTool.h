#pragma once
// The graphics palette's drawing tool (buttons 0-4: rectangle, rounded rectangle, oval, line,
// curve). The shape starts at the press with the palette's pen (style, thickness, arrow heads,
// fill) and a small first size, and the drag pulls its end point; it goes in where the release
// leaves it. With Ctrl held at the press the end stays where it is dropped, even in a later bar;
// without, the drop keeps the end in the start's bar. Neither Ctrl nor Alt copies, and Shift does
// not lock the drag to an axis.
#include "editing/tools/EditTool.h"

class CGraphic;

class CGraphicTool : public CEditTool
{
public:
    void CreateItem() override;

private:
    CGraphic* m_created = nullptr; // the shape in the scratch buffer
};
