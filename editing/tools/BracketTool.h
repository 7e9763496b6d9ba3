#pragma once
// The staves palette's bracket tool (buttons 8 "Group as System", 9 "Group with Bracket", 10
// "Group with Brace", 11 "Cross Staff Barlines"): a rubber band drawn over staves groups the
// staves from the one under its upper edge to the one under its lower edge, in every system of
// the score. A band whose lower edge lies on another system groups down to the last staff of the
// upper edge's system. No item is placed: the systems' bracket settings change (the whole score
// is kept for Undo), and a press without movement changes nothing and leaves no Undo step.
#include "editing/tools/EditTool.h"

class CBracketTool : public CEditTool
{
public:
    void BeginItemDrag(TDragInfo& drag) override;
    void DragItem(TDragInfo& drag) override;
    void DragItemEnd(TDragInfo& drag) override;
    void DrawItemFeedback(TDragInfo& drag) override;
    bool SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                   int16_t lastBar) override;

    // The bracket kind a palette button groups with (3 system, 2 bracket, 1 brace, 127 joined
    // barlines).
    static int BracketKind(int button);

private:
    // The rubber band's corners (the pane's points).
    int32_t m_firstX = 0;
    int32_t m_firstY = 0;
    int32_t m_secondX = 0;
    int32_t m_secondY = 0;
};
