/*
 * Forwards each call to the CPage held in the item's own bytes. The handler keeps no state, so one
 * shared const instance serves all pages.
 */
#include "model/PageHandler.h"

#include "model/Page.h"

const CPageHandler& PageHandler()
{
    static const CPageHandler handler;
    return handler;
}

void CPageHandler::Draw(CScoreItem& item) const
{
    item.As<CPage>().Draw();
}

void CPageHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    item.As<CPage>().GetBounds(bounds);
}

// The staff index is ignored: a page has the same bounds whichever staff asks.
void CPageHandler::GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t) const
{
    item.As<CPage>().GetBounds(bounds);
}

void CPageHandler::Read(CScoreItem& item, CChunkStream& stream) const
{
    item.As<CPage>().ReadPage(stream);
}

void CPageHandler::Write(const CScoreItem& item, CChunkStream& stream) const
{
    item.As<CPage>().WritePage(stream);
}
