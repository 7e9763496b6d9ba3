/*
 * Supplies the do-nothing host that answers while no other is installed: its CreateTask returns
 * null, so CScore::BeginChange gives up at once and reaches none of the save or undo calls here.
 */
#include "model/ScoreTaskHost.h"

namespace {

IScoreTaskHost gDefaultHost;
IScoreTaskHost* gCurrentHost = nullptr;

} // namespace

CScoreTask* IScoreTaskHost::CreateTask(CZinDoc*, int)
{
    return nullptr;
}

bool IScoreTaskHost::SaveAll(CScoreTask&)
{
    return false;
}

bool IScoreTaskHost::SaveRange(CScoreTask&, int16_t, int16_t, int16_t, int16_t)
{
    return false;
}

void IScoreTaskHost::SetRedrawAll(CScoreTask&, bool) {}

void IScoreTaskHost::AddUndoTask(CZinDoc*, CScoreTask&) {}

void IScoreTaskHost::DeleteTask(CScoreTask*) {}

IScoreTaskHost& GetScoreTaskHost()
{
    return gCurrentHost ? *gCurrentHost : gDefaultHost;
}

void SetScoreTaskHost(IScoreTaskHost* host)
{
    gCurrentHost = host;
}
