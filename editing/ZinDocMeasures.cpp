// The routing of the measure, meter, key and barline commands to their tasks.
#include "editing/MeasureCommands.h"

#include "editing/AddBarTask.h"
#include "editing/BarlineTask.h"
#include "editing/BreakLineTask.h"
#include "editing/FillRestTask.h"
#include "editing/KeySigTask.h"
#include "editing/MeterTask.h"
#include "editing/RebarTask.h"
#include "editing/PlayStateHost.h"
#include "editing/ScoreViewHost.h"
#include "model/ZinDoc.h"
#include "platform/ui/CmdUI.h"
#include "editing/CmdUIFilter.h"
#include "resources/CommandIds.h"

namespace {

// The context menu's commands: with the cursor in the score, while nothing plays and no text is
// being typed.
void UpdateContextCommand(CZinDoc& document, CCmdUI* request)
{
    // The filter is built before the early return, so each request passes through it even when
    // nothing gets enabled.
    IScoreViewHost& view = GetScoreViewHost();
    CCmdUIFilter filter(request, 0);
    if (GetPlayStateHost().IsPlaying() || view.IsPrintPreview() || view.IsTextEditorOpen(document))
        return;
    // The command test holds for each id RegisterMeasureCommands hands over, so for those the
    // cursor's pastePlace decides.
    if (document.GetCursor().pastePlace && IsMeasureCommand(int(request->m_nID)))
        filter.EnableIf(request->m_nID);
}

} // namespace

// RunMeasureCommand uses this test as its gate. An id added here without a case there falls
// through to the barline task.
bool IsMeasureCommand(int id)
{
    switch (id) {
    case kCmdSetMeter:
    case CRebarTask::kCommand:
    case CFillRestTask::kCommand:
    case kCmdInsertMeasure:
    case kCmdDeleteMeasure:
    case kCmdAppendMeasure:
    case kCmdInsertMeasureBefore:
    case kCmdSetKey:
    case kCmdInvisibleBarline:
    case kCmdBreakBarline:
        return true;
    default:
        return id >= kCmdBarlineFirst && id <= kCmdBarlineLast;
    }
}

void RegisterMeasureCommands(CZinDoc& document)
{
    // The handlers keep this plain pointer, so they must not be called once the document is gone.
    CZinDoc* doc = &document;
    // Each pair is a first and last id, so a single command repeats its id. The other measure
    // commands get no handler here.
    const int ranges[][2] = {{kCmdBarlineFirst, kCmdBarlineLast},
                             {kCmdInvisibleBarline, kCmdInvisibleBarline},
                             {kCmdAppendMeasure, kCmdAppendMeasure},
                             {kCmdInsertMeasureBefore, kCmdInsertMeasureBefore},
                             {kCmdBreakBarline, kCmdBreakBarline}};
    for (const auto& range : ranges) {
        document.AddCommandRange(UINT(range[0]), UINT(range[1]),
                                 [doc](UINT id) { doc->DoCommand(int(id)); });
        document.AddUpdateRange(UINT(range[0]), UINT(range[1]),
                                [doc](CCmdUI* request) { UpdateContextCommand(*doc, request); });
    }
}

// True means the id was recognised, not that the score changed: RunTask ignores a null task, and a
// task whose Prepare fails does nothing. RunTask also takes ownership of what Create returns.
bool RunMeasureCommand(CZinDoc& document, int id)
{
    if (!IsMeasureCommand(id))
        return false;
    switch (id) {
    case kCmdSetMeter:
        document.RunTask(CAddMeterTask::Create(document));
        break;
    case CRebarTask::kCommand:
        document.RunTask(CRebarTask::Create(document));
        break;
    case CFillRestTask::kCommand:
        document.RunTask(CFillRestTask::Create(document));
        break;
    case kCmdInsertMeasure:
    case kCmdDeleteMeasure:
    case kCmdAppendMeasure:
    case kCmdInsertMeasureBefore:
        document.RunTask(CAddBarTask::Create(document, id));
        break;
    case kCmdSetKey:
        document.RunTask(CKeySigTask::Create(document));
        break;
    case kCmdBreakBarline:
        document.RunTask(CBreakLineTask::Create(document));
        break;
    // The gate above leaves only the invisible barline and the barline range for this branch.
    // kCmdInvisibleBarline, for example, passes the gate, matches no case and reaches
    // CBarlineTask, which gets the id to tell the styles apart.
    default:
        document.RunTask(CBarlineTask::Create(document, id));
        break;
    }
    return true;
}
