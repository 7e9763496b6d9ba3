#pragma once
// The drag of a head's accidental sideways: its distance to the left of the head follows the
// pointer (0..255, in steps of five unscaled units), and only the accidental is drawn as feedback.
#include "editing/mouse/DragTask.h"

class CDragAcc : public CDragTask
{
public:
    void DragItem(TDragInfo& drag) override;
    void DrawItemFeedback(TDragInfo& drag) override;
};
