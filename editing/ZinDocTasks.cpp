// The score document's task runner and undo list. A task belongs to the runner from its creation
// until it is pushed on the undo list (it then belongs to the list) or deleted; the list holds at
// most kUndoDepth tasks, oldest first, and the undo index counts those that stand done.
#include "model/ZinDoc.h"

#include "editing/CommandIds.h"
#include "editing/ScoreTask.h"
#include "editing/ScoreViewHost.h"
#include "editing/Select.h"
#include "foundation/Ticks.h"
#include "model/DeferredSpacing.h"
#include "model/DocumentShell.h"
#include "notation/DrawingContext.h"
#include "platform/Exception.h"

#include <memory>

namespace {

constexpr int kUndoDepth = 32;

} // namespace

void CZinDoc::RunTask(CScoreTask* task)
{
    if (!task)
        return;
    std::unique_ptr<CScoreTask> owned(task);
    FinishDeferredSpacing(*this);
    IScoreViewHost& view = GetScoreViewHost();
    CDC* dc = view.GetPaneDC(*this);
    BeginDrawing(dc);
    try {
        if (owned->Prepare()) {
            BeginBusyCursor(true);
            GetSelect().RemoveAll(); // pending highlight rectangles; marks and counters stay
            owned->Do();
            if (!ShowBar(m_cursor.barIndex, true))
                owned->Redraw();
            if (owned->IsUndoable() && owned->IsSaved()) {
                BroadcastUpdate(kWindowPianoRoll, kCmdScoreChanged);
                AddUndoTask(owned.release());
            }
        }
    } catch (const CException&) {
        // The task puts back what it saved; the error code stays as the raiser set it and no
        // message is shown (a cancelled question has already been answered).
        owned->Undo();
        owned.reset();
        RedrawPages();
    }
    if (owned)
        FinishDeferredSpacing(*this); // a task that is not kept leaves no work behind
    owned.reset();
    EndDrawing();
    BeginBusyCursor(false);
    view.ReleasePaneDC(*this, dc);
}

void CZinDoc::AddUndoTask(CScoreTask* task)
{
    if (!task)
        return;
    while (int(m_undoList.size()) > m_undoIndex)
        m_undoList.pop_back();
    if (m_undoIndex >= kUndoDepth) {
        m_undoList.erase(m_undoList.begin());
        --m_undoIndex;
    }
    m_undoList.insert(m_undoList.begin() + m_undoIndex, std::unique_ptr<CObject>(task));
    ++m_undoIndex;
    m_currentTask = task;
    MarkModified(true);
}

void CZinDoc::ClearUndoList()
{
    // In list order, oldest first.
    for (auto& task : m_undoList)
        task.reset();
    m_undoList.clear();
    m_undoIndex = 0;
}

CScoreTask* CZinDoc::GetUndoEntry(int n) const
{
    if (n < 0 || n >= int(m_undoList.size()))
        return nullptr;
    return static_cast<CScoreTask*>(m_undoList[std::size_t(n)].get());
}

CScoreTask* CZinDoc::GetUndoTask() const
{
    if (m_undoIndex <= 0 || m_undoList.empty())
        return nullptr;
    return GetUndoEntry(m_undoIndex - 1);
}

void CZinDoc::UndoLastTask()
{
    if (m_undoIndex <= 0)
        return;
    FinishDeferredSpacing(*this); // the task takes the score as it stands
    --m_undoIndex;
    CScoreTask* task = GetUndoEntry(m_undoIndex);
    task->Undo();
    task->ToggleUndone();
}

void CZinDoc::RedoNextTask()
{
    if (m_undoIndex >= int(m_undoList.size()))
        return;
    FinishDeferredSpacing(*this);
    CScoreTask* task = GetUndoEntry(m_undoIndex);
    task->Undo();
    ++m_undoIndex;
    task->ToggleUndone();
}
