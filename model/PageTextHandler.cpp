/*
 * Splits the work between two owners. Drawing, bounds, hit tests and nudging go to CPageText,
 * which knows the page; font mapping and editing go to the text handler, which can take the item
 * as it is because a page text keeps the text item's record. The handler has no state, so one
 * const instance is shared.
 */
#include "model/PageTextHandler.h"

#include "model/PageText.h"
#include "notation/TextHandler.h"

const CPageTextHandler& PageTextHandler()
{
    static const CPageTextHandler handler;
    return handler;
}

void CPageTextHandler::Draw(CScoreItem& item) const
{
    item.As<CPageText>().Draw();
}

bool CPageTextHandler::HitTest(CScoreItem& item, int x, int y) const
{
    return item.As<CPageText>().HitTest(x, y);
}

void CPageTextHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    item.As<CPageText>().GetBounds(bounds);
}

// The staff index has no effect, since the box depends on the page margins alone.
void CPageTextHandler::GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t) const
{
    item.As<CPageText>().GetBounds(bounds);
}

void CPageTextHandler::Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const
{
    item.As<CPageText>().Nudge(horizontalSteps, verticalSteps);
}

void CPageTextHandler::UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const
{
    // The record is the text item's: its single font or its style runs map the same way.
    TextHandler().UpdateFonts(item, fontTable);
}

void CPageTextHandler::Edit(CScoreItem& item, int32_t x, int32_t y) const
{
    TextHandler().Edit(item, x, y);
}
