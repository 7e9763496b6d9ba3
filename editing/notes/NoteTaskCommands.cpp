/*
 * Decides which command ids are note tasks and starts the matching one. IsNoteTaskCommand is the
 * gate: it checks ids named in code and then the range table. RunNoteTaskCommand refuses whatever
 * the gate rejects, picks a task class through one long chain of tests, and hands the created task
 * to the document. A new command therefore has to be known in both places: the chain is not
 * reached without the gate, and the gate alone creates no task.
 */
#include "editing/notes/NoteTaskCommands.h"

#include "editing/notes/AddAcciTask.h"
#include "editing/notes/AddBeamTask.h"
#include "editing/notes/AddDotTask.h"
#include "editing/notes/AddMarkTask.h"
#include "editing/notes/AddOttavaTask.h"
#include "editing/notes/DurationTask.h"
#include "editing/notes/EditCrescTask.h"
#include "editing/notes/EditDynamicTask.h"
#include "editing/notes/EditExprTask.h"
#include "editing/notes/EditGuitarFrameTask.h"
#include "editing/notes/EditSymbolTask.h"
#include "editing/notes/EnharmonicTask.h"
#include "editing/notes/FlipTask.h"
#include "editing/notes/GlissTask.h"
#include "editing/notes/GraceTask.h"
#include "editing/notes/GroupBeamTask.h"
#include "editing/notes/HarpTask.h"
#include "editing/notes/HeadTask.h"
#include "editing/notes/ModifyTask.h"
#include "editing/notes/MoveTrackTask.h"
#include "editing/notes/MuteTask.h"
#include "editing/notes/NewStaffTask.h"
#include "editing/notes/NudgeTask.h"
#include "editing/notes/PctTask.h"
#include "editing/notes/PenTask.h"
#include "editing/notes/QuantizeTask.h"
#include "editing/notes/StemTask.h"
#include "editing/notes/TablatureTask.h"
#include "editing/notes/TransposeTask.h"
#include "editing/notes/VisibleTask.h"
#include "model/ZinDoc.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <iterator>

namespace {

// Commands outside the Notes menu's range (35000-35907), which the document takes anyway.
const int kNoteTaskRanges[][2] = {
    {1000, 1008},   {1020, 1020},   {1022, 1024}, {1530, 1533}, {4000, 4000}, {4004, 4004},
    {4007, 4007},   {4103, 4103},   {4105, 4106}, {4109, 4109}, {4111, 4111}, {4114, 4114},
    {4115, 4115},   {4120, 4127},   {4200, 4200}, {4313, 4313}, {4325, 4326}, {4334, 4334},
    {4801, 4803},   {4810, 4821},   {4830, 4835}, {4903, 4904}, {4908, 4909}, {4912, 4913},
    {32873, 32874}, {32876, 32877}, {0, 0},
};

// Both bounds belong to the range, so a single command can be written as a pair of equal numbers,
// such as 4000 to 4000.
bool NoteTaskInRange(int id, int first, int last)
{
    return id >= first && id <= last;
}

} // namespace

// No count is returned: a caller walks the pairs until it meets the closing {0, 0}, which has to
// stay last. The table is static, so the pointer stays valid and nobody has to free it.
const int (*NoteTaskCommandRanges())[2]
{
    return kNoteTaskRanges;
}

bool IsNoteTaskCommand(int id)
{
    // The table ends at 32877, so commands above it, such as Modify Notes (35001), have to be
    // named here. The range from kPrevStaff to kNextTrack takes in the four ids 35600 to 35603,
    // which belong to two different tasks. The table search stops one entry early, since the
    // closing {0, 0} would otherwise make id 0 count as a note command.
    return id == kCmdTranspose || id == CGraceTask::kMenuCommand || id == kCmdModifyNotes ||
           id == CQuantizeTask::kCommand || id == CTablatureTask::kCommand ||
           NoteTaskInRange(id, CNewStaffTask::kPrevStaff, CMoveTrackTask::kNextTrack) ||
           id == CAddOttavaTask::kInsert || id == CGlissTask::kStraight ||
           id == CGlissTask::kWavy ||
           NoteTaskInRange(id, CEnharmonicTask::kEnharmonic, CEnharmonicTask::kFlatsToSharps) ||
           NoteTaskInRange(id, kCmdBeamByMeter, kCmdTremoloSixtyFourths) ||
           id == CFlipTask::kFlip || id == CFlipTask::kStemUp || id == CFlipTask::kStemDown ||
           id == CStemTask::kHideStem || id == CStemTask::kShowStem ||
           id == CStemTask::kSetStemHeight || id == CStemTask::kResetStemHeight ||
           std::any_of(
               std::begin(kNoteTaskRanges), std::end(kNoteTaskRanges) - 1,
               [id](const int(&range)[2]) { return NoteTaskInRange(id, range[0], range[1]); });
}

// The result tells whether the id belongs to the note tasks, not whether the task changed
// something: false leaves the command to the caller, true means it was taken here, even if the
// user cancels a dialog in the task's Prepare.
bool RunNoteTaskCommand(CZinDoc& document, int id)
{
    if (!IsNoteTaskCommand(id))
        return false;
    CScoreTask* task = nullptr;
    // The first test that matches wins, so a command that needs its own task must be tested before
    // a range that also covers it. Tasks serving several commands receive the id and work out the
    // variant themselves: 32876 passes the gate through the table, reaches CMuteTask::Create and
    // becomes the value 1, while 32877 takes the same path and becomes 0. Tasks created without an
    // id serve a single command.
    if (id == kCmdTranspose || id == kCmdOctaveUp || id == kCmdOctaveDown)
        task = CTransposeTask::Create(document, id);
    else if (NoteTaskInRange(id, kCmdDurationFirst, kCmdDurationLast) || id == kCmdNotesToRests ||
             id == kCmdNotesToTuplet)
        task = CDurationTask::Create(document, id);
    else if (id == CAddOttavaTask::kInsert || id == CAddOttavaTask::kAdd8va ||
             id == CAddOttavaTask::kAdd8vb || id == kCmdOttava)
        task = CAddOttavaTask::Create(document, id);
    else if (id == CGlissTask::kStraight || id == CGlissTask::kWavy)
        task = CGlissTask::Create(document, id);
    else if (id == kCmdEditExpression)
        task = CEditExprTask::Create(document);
    else if (id == kCmdSymbol)
        task = CEditSymbolTask::Create(document);
    else if (id == kCmdEditGuitarFrame)
        task = CEditGuitarFrameTask::Create(document);
    else if (id == kCmdHarpPedals)
        task = CHarpTask::Create(document);
    else if (id == kCmdEditDynamic)
        task = CEditDynamicTask::Create(document);
    else if (id == kCmdEditHairpin)
        task = CEditCrescTask::Create(document);
    else if (id == kCmdAddMark)
        task = CAddMarkTask::Create(document);
    else if (id == CNewStaffTask::kPrevStaff || id == CNewStaffTask::kNextStaff)
        task = CNewStaffTask::Create(document, id);
    else if (id == CMoveTrackTask::kPrevTrack || id == CMoveTrackTask::kNextTrack)
        task = CMoveTrackTask::Create(document, id);
    else if (id == CTablatureTask::kCommand)
        task = CTablatureTask::Create(document);
    else if (id == kCmdModifyNotes)
        task = CModifyTask::Create(document);
    else if (id == CQuantizeTask::kCommand)
        task = CQuantizeTask::Create(document);
    else if (NoteTaskInRange(id, kCmdNudgeLeft, kCmdNudgeDown))
        task = CNudgeTask::Create(document, id);
    else if (id == kCmdScaleItem || id == kCmdScaleStaff)
        task = CPctTask::Create(document, id);
    else if (CPenTask::IsPenCommand(id))
        task = CPenTask::Create(document, id);
    else if (id == kCmdMakeInvisible || id == kCmdMakeVisible)
        task = CVisibleTask::Create(document, id);
    else if (id == kCmdDisablePlayback || id == kCmdEnablePlayback)
        task = CMuteTask::Create(document, id);
    else if (id == kCmdAddDot)
        task = CAddDotTask::Create(document);
    else if (id == kCmdGraceNote || id == CGraceTask::kMenuCommand)
        task = CGraceTask::Create(document, id);
    else if (id == kCmdAddAccidental || id == kCmdDeleteAccidental ||
             NoteTaskInRange(id, kCmdSharp, kCmdNatural))
        task = CAddAcciTask::Create(document, id);
    else if (NoteTaskInRange(id, CEnharmonicTask::kEnharmonic, CEnharmonicTask::kFlatsToSharps))
        task = CEnharmonicTask::Create(document, id);
    else if (id == CFlipTask::kFlip || id == CFlipTask::kStemUp || id == CFlipTask::kStemDown)
        task = CFlipTask::Create(document, id);
    else if (NoteTaskInRange(id, CStemTask::kHideStem, CStemTask::kResetStemHeight))
        task = CStemTask::Create(document, id);
    else if (id == kCmdSetNoteHead || id == kCmdSetTabHead)
        task = CHeadTask::Create(document, id);
    else if (NoteTaskInRange(id, kCmdBeamByMeter, kCmdTremoloSixtyFourths))
        task = CAddBeamTask::Create(document, id);
    else if (NoteTaskInRange(id, kCmdBeamGroupFirst, CGroupBeamTask::kLastCommand))
        task = CGroupBeamTask::Create(document, id);
    // The chain has no final else, so task is still null here if the gate lets through an id that
    // no branch tests. Keep the two in step when adding or removing a command.
    document.RunTask(task);
    return true;
}
