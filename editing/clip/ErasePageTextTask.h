#pragma once
// "Delete Page Text": the eraser on a page text (gHitItem). When the page texts cannot be kept
// for undo nothing is deleted and the task is dropped.
#include "editing/Cruise.h"

class CErasePageTextTask : public CCruise
{
public:
    void Do() override;
};
