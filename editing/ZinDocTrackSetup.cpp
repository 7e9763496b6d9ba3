// The document's routing of the track set-up, tempo, numbering, multi-measure rest and repeat
// commands to their tasks.
#include "editing/AddTempoTask.h"
#include "editing/BarNumTask.h"
#include "editing/EndingTask.h"
#include "editing/JumperTask.h"
#include "editing/MultiBarTask.h"
#include "editing/RepeatTask.h"
#include "editing/SetupTrackTask.h"
#include "editing/TrackSetupCommands.h"
#include "editing/TrackTask.h"
#include "model/ZinDoc.h"
#include "resources/CommandIds.h"

// Recognises the track, tempo, numbering, rest and repeat commands and turns each into a task that
// the document's RunTask prepares, runs and, if it can be undone, keeps on the undo list. The test
// and the switch hold the same ids separately, so a new command must be added to both.
bool IsTrackSetupCommand(int id)
{
    switch (id) {
    case kCmdSetTempo:
    case kCmdInsertTrack:
    case kCmdInsertTrackRequest:
    case kCmdDeleteTrack:
    case kCmdDeleteTrackRequest:
    case kCmdSetupTrack:
    case CBarNumTask::kCommand:
    case kCmdBarNumbers:
    case CMultiBarTask::kCommand:
    case kCmdEditMultiRest:
    case CJumperTask::kCommand:
    case kCmdJumpSetting:
    case kCmdEditEnding:
    case kCmdRepeatSetting:
        return true;
    default:
        return false;
    }
}

// True says that the id belongs here, even if Create gives null or the task declines to run. The
// switch does its own check, so callers need not ask IsTrackSetupCommand first.
bool RunTrackSetupCommand(CZinDoc& document, int id)
{
    switch (id) {
    case kCmdSetTempo:
        document.RunTask(CAddTempoTask::Create(document, id));
        return true;
    // Four ids share one task class, and the id passed to Create is what tells inserting from
    // deleting and a plain command from its request form.
    case kCmdInsertTrack:
    case kCmdInsertTrackRequest:
    case kCmdDeleteTrack:
    case kCmdDeleteTrackRequest:
        document.RunTask(CTrackTask::Create(document, id));
        return true;
    case kCmdSetupTrack:
        document.RunTask(CSetupTrackTask::Create(document, id));
        return true;
    case CBarNumTask::kCommand:
    case kCmdBarNumbers:
        document.RunTask(CBarNumTask::Create(document, id));
        return true;
    case CMultiBarTask::kCommand:
    case kCmdEditMultiRest:
        document.RunTask(CMultiBarTask::Create(document, id));
        return true;
    case CJumperTask::kCommand:
    case kCmdJumpSetting:
        document.RunTask(CJumperTask::Create(document, id));
        return true;
    case kCmdEditEnding:
        document.RunTask(CEndingTask::Create(document, id));
        return true;
    case kCmdRepeatSetting:
        document.RunTask(CRepeatTask::Create(document, id));
        return true;
    default:
        return false;
    }
}
