/*
 * Passes the drawing, hit-test, edit and drag calls made on a score item to the CBar it holds, so
 * both routes run the same code.
 */
#include "model/Bar.h"
#include "model/BarHandler.h"
#include "model/ScoreContext.h"

void CBarHandler::Draw(CScoreItem& item) const
{
    item.As<CBar>().Draw();
}

bool CBarHandler::HitTest(CScoreItem& item, int x, int y) const
{
    return item.As<CBar>().HitTest(x, y);
}

void CBarHandler::Edit(CScoreItem& item, int32_t x, int32_t y) const
{
    item.As<CBar>().Edit(x, y);
}

CDragTask* CBarHandler::CreateDragTask(CScoreItem& item, int16_t) const
{
    // The part argument is unused: gHitPartCode from the last hit picks the task, so no other hit
    // test may run in between.
    return item.As<CBar>().CreateDragTask(gHitPartCode);
}

void CBarHandler::BeginDrag(CScoreItem& item, CDragTask* task) const
{
    item.As<CBar>().BeginDrag(task);
}

void CBarHandler::DragBy(CScoreItem& item, CDragTask* task) const
{
    item.As<CBar>().DragBy(task);
}

void CBarHandler::EndDrag(CScoreItem& item, CDragTask* task) const
{
    item.As<CBar>().EndDrag(task);
}

void CBarHandler::DrawDragged(CScoreItem& item) const
{
    item.As<CBar>().DrawDragged();
}
