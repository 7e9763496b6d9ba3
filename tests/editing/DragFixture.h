#pragma once
// The task kit with the steps of a mouse drag as the page pane drives them: the score laid out so
// that items have places on the page, the cursor put on a track-bar as the pane's hit test does,
// and a drag run along a path of points, kept on the undo list when it is undoable.
#include "TaskFixture.h"

#include "editing/mouse/DragTask.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/Line.h"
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

    // Every bar spaced and every system laid out.
    void Settle()
    {
        const auto tracks = int16_t(Score().GetTrackCount() - 1);
        for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
            Score().GetBar(b)->MakeCurrent();
            Score().GetBar(b)->Respace(0, tracks);
        }
        for (int16_t l = 0; l < Score().GetLineCount(); ++l)
            Score().GetLine(l)->Layout();
    }

    // Puts the cursor on the track-bar.
    void PointAt(int track, int bar)
    {
        Doc().SetCurrentBar(bar, false);
        Doc().SetCurrentTrack(int16_t(track));
        TScorePos& cursor = Doc().GetCursor();
        cursor.trkBar = Score().GetTrkBar(int16_t(track), int16_t(bar));
        cursor.staff = cursor.bar->GetStaff(int16_t(track));
    }

    // Press at the first point, a move to each further one, release at the last.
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
