// The document's routing of the tie, slur, grouping, pedal, barre, tuplet and voice commands,
// the system and page wraps, Recalc Layout, Justify and the typed view percentage, and the tying
// that paste and step entry ask for.
#include "editing/TieCommands.h"

#include "editing/AddBarreTask.h"
#include "editing/AddGroupTask.h"
#include "editing/AddPedalTask.h"
#include "editing/AddSlurTask.h"
#include "editing/AddTieTask.h"
#include "editing/AddTupletTask.h"
#include "editing/CommandIds.h"
#include "editing/JustifyTask.h"
#include "editing/RecalcLayoutTask.h"
#include "editing/Select.h"
#include "editing/TaskDialogs.h"
#include "editing/VoiceTask.h"
#include "editing/WrapBarTask.h"
#include "editing/WrapLineTask.h"
#include "foundation/Input.h"
#include "model/ZinDoc.h"

bool IsTieCommand(int id)
{
    switch (id) {
    case kCmdViewPercent:
    case CAddTieTask::kTie:
    case CAddTieTask::kDottedTie:
    case kCmdTuplet:
    case CAddTupletTask::kTupletDialog:
    case CAddSlurTask::kSlur:
    case CAddSlurTask::kDottedSlur:
    case kCmdParentheses:
    case kCmdBrace:
    case kCmdBracket:
    case CAddPedalTask::kFullPedal:
    case CAddPedalTask::kHalfPedal:
    case kCmdEditBarre:
    case CRecalcLayoutTask::kRecalcLayout:
    case kCmdJustify:
    case CWrapBarTask::kIncrease:
    case CWrapBarTask::kDecrease:
    case kCmdIncreaseSystems:
    case kCmdDecreaseSystems:
        return true;
    default:
        return id >= kCmdVoiceFirst && id <= kCmdVoiceLast;
    }
}

namespace {

// The task of the command, or null when it makes none.
CScoreTask* TieCommandTask(CZinDoc& document, int id)
{
    switch (id) {
    case CAddTieTask::kTie:
    case CAddTieTask::kDottedTie:
        return CAddTieTask::Create(document, id);
    case kCmdTuplet:
    case CAddTupletTask::kTupletDialog:
        return CAddTupletTask::Create(document, id);
    case CAddSlurTask::kSlur:
    case CAddSlurTask::kDottedSlur:
        return CAddSlurTask::Create(document, id);
    case kCmdParentheses:
    case kCmdBrace:
    case kCmdBracket:
        return CAddGroupTask::Create(document, id);
    case CAddPedalTask::kFullPedal:
    case CAddPedalTask::kHalfPedal:
        return CAddPedalTask::Create(document, id);
    case kCmdEditBarre:
        return CAddBarreTask::Create(document, id);
    case CRecalcLayoutTask::kRecalcLayout:
        return CRecalcLayoutTask::Create(document, id);
    case kCmdJustify:
        return CJustifyTask::Create(document, id);
    case CWrapBarTask::kIncrease:
    case CWrapBarTask::kDecrease:
        return CWrapBarTask::Create(document, id);
    case kCmdIncreaseSystems:
    case kCmdDecreaseSystems:
        return CWrapLineTask::Create(document, id);
    default:
        return CVoiceTask::Create(document, id);
    }
}

} // namespace

bool RunTieCommand(CZinDoc& document, int id)
{
    if (!IsTieCommand(id))
        return false;
    if (id == kCmdViewPercent) {
        // The typed percentage, also without a window (the headless tool).
        int16_t percent = document.GetZoom();
        if (GetTaskDialogs().RunViewPercent(percent))
            document.SetZoom(percent, true);
        return true;
    }
    // Set to Voice without a selection makes the voice current instead (the notes commands).
    if (id >= kCmdVoiceFirst && id <= kCmdVoiceLast && document.GetSelect().GetItemCount() == 0)
        return false;
    // The tasks read the Ctrl and Alt keys held as the command starts.
    ReadModifierKeys();
    if (CScoreTask* task = TieCommandTask(document, id))
        document.RunTask(task);
    return true;
}

void CZinDoc::TieSelection(const TSelectRange& range, CScoreTask* owner)
{
    CAddTieTask::TieRange(*this, range, owner);
}
