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

bool IsTrackSetupCommand(int id)
{
    switch (id) {
    case CAddTempoTask::kCommand:
    case CTrackTask::kInsertTrackDialog:
    case CTrackTask::kInsertTrack:
    case CTrackTask::kDeleteTrack:
    case CTrackTask::kDeleteTrackRequest:
    case CSetupTrackTask::kCommand:
    case CBarNumTask::kCommand:
    case CBarNumTask::kEditCommand:
    case CMultiBarTask::kCommand:
    case CMultiBarTask::kEditCommand:
    case CJumperTask::kCommand:
    case CJumperTask::kEditCommand:
    case CEndingTask::kCommand:
    case CRepeatTask::kCommand:
        return true;
    default:
        return false;
    }
}

bool RunTrackSetupCommand(CZinDoc& document, int id)
{
    switch (id) {
    case CAddTempoTask::kCommand:
        document.RunTask(CAddTempoTask::Create(document, id));
        return true;
    case CTrackTask::kInsertTrackDialog:
    case CTrackTask::kInsertTrack:
    case CTrackTask::kDeleteTrack:
    case CTrackTask::kDeleteTrackRequest:
        document.RunTask(CTrackTask::Create(document, id));
        return true;
    case CSetupTrackTask::kCommand:
        document.RunTask(CSetupTrackTask::Create(document, id));
        return true;
    case CBarNumTask::kCommand:
    case CBarNumTask::kEditCommand:
        document.RunTask(CBarNumTask::Create(document, id));
        return true;
    case CMultiBarTask::kCommand:
    case CMultiBarTask::kEditCommand:
        document.RunTask(CMultiBarTask::Create(document, id));
        return true;
    case CJumperTask::kCommand:
    case CJumperTask::kEditCommand:
        document.RunTask(CJumperTask::Create(document, id));
        return true;
    case CEndingTask::kCommand:
        document.RunTask(CEndingTask::Create(document, id));
        return true;
    case CRepeatTask::kCommand:
        document.RunTask(CRepeatTask::Create(document, id));
        return true;
    default:
        return false;
    }
}
