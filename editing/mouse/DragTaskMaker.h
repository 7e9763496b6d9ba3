#pragma once
// The editing subsystem's drag task factory: the task of each kind an item asks for (see
// IDragTaskFactory). Installed once by the editing shell; it keeps no state.
#include "model/DragTaskFactory.h"

class CDragTaskMaker : public IDragTaskFactory
{
public:
    CDragTask* CreateDragTask(EDragTaskKind kind) override;
};

// The one factory.
CDragTaskMaker& DragTaskMaker();
