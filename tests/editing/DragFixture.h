#pragma once
// The kit for drag tests: the task fixture with the cursor put where the pane's hit test puts it,
// and a drag task run along a path of pointer positions as the page pane runs it (press, moves,
// release, redraw, onto the undo list when undoable). The modifier keys are released after each
// test.
#include "TaskFixture.h"

#include "editing/mouse/DragTask.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/TrkBar.h"

#include <vector>

class DragFixture : public TaskFixture
{
protected:
    void TearDown() override
    {
        gCtrlDown = gShiftDown = gAltDown = false;
        TaskFixture::TearDown();
    }

    // Puts the cursor on the track-bar, as the pane's hit test does before a drag starts.
    void PointAt(int track, int bar)
    {
        Doc().SetCurrentBar(bar, false);
        Doc().SetCurrentTrack(int16_t(track));
        TScorePos& cursor = Doc().GetCursor();
        cursor.trkBar = Score().GetTrkBar(int16_t(track), int16_t(bar));
        cursor.staff = cursor.bar->GetStaff(int16_t(track));
    }

    // Runs the drag along the path (press at the first point, release at the last) and keeps the
    // task on the undo list when it is undoable, as the pane does.
    void Drag(CDragTask* task, const std::vector<POINT>& path)
    {
        ASSERT_NE(task, nullptr);
        task->OnMouseDown(path.front());
        for (std::size_t i = 1; i < path.size(); ++i)
            task->OnMouseMove(path[i], path[i - 1], path.front());
        const POINT last = path.back();
        const POINT previous = path.size() > 1 ? path[path.size() - 2] : last;
        task->OnMouseUp(last, previous, path.front());
        task->Redraw();
        if (task->IsUndoable() && task->IsSaved())
            Doc().AddUndoTask(task);
        else
            delete task;
    }
};
