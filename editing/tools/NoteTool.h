#pragma once
// The note tool with a rest value chosen: a rest of the note palette's value follows the pointer
// while the button is held (its line the staff step under the pointer) and goes in where the
// button comes up, at the time its voice has reached left of that place on the clicked staff.
#include "editing/tools/EditTool.h"

class CRest;

class CNoteTool : public CEditTool
{
public:
    void CreateItem() override;
    void DragItem(TDragInfo& drag) override;
    CBarItem* CommitItem() override;

private:
    CRest* m_rest = nullptr; // the rest in the scratch buffer
    int16_t m_pressStep = 0; // staff step under the press
};
