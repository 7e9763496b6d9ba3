/*
 * Maps a drag kind to a new task object of the matching class and gives access to the single
 * factory object.
 */
#include "editing/mouse/DragTaskMaker.h"

#include "editing/mouse/DragAcc.h"
#include "editing/mouse/DragBeam.h"
#include "editing/mouse/DragBeatChart.h"
#include "editing/mouse/DragEnding.h"
#include "editing/mouse/DragMark.h"
#include "editing/mouse/DragNote.h"
#include "editing/mouse/DragPedal.h"
#include "editing/mouse/DragStem.h"
#include "editing/mouse/DragTask.h"

#include <new>

CDragTask* CDragTaskMaker::CreateDragTask(EDragTaskKind kind)
{
    switch (kind) {
    case EDragTaskKind::kPlain:
        // The nothrow form returns null when memory runs out, so callers must test the result. The
        // factory keeps no pointer to the task, and Init has still to be called on it.
        return new (std::nothrow) CDragTask;
    case EDragTaskKind::kNote:
        return new (std::nothrow) CDragNote;
    case EDragTaskKind::kAccidental:
        return new (std::nothrow) CDragAcc;
    case EDragTaskKind::kStem:
        return new (std::nothrow) CDragStem;
    case EDragTaskKind::kMark:
        return new (std::nothrow) CDragMark;
    case EDragTaskKind::kBeam:
        return new (std::nothrow) CDragBeam;
    case EDragTaskKind::kPedal:
        return new (std::nothrow) CDragPedal;
    case EDragTaskKind::kEnding:
        return new (std::nothrow) CDragEnding;
    case EDragTaskKind::kBeatChart:
        return new (std::nothrow) CDragBeatChart;
    }
    // Reached by a value outside the listed kinds.
    return nullptr;
}

CDragTaskMaker& DragTaskMaker()
{
    // Built on the first call, so it does not depend on the order of static initialisation.
    static CDragTaskMaker maker;
    return maker;
}
