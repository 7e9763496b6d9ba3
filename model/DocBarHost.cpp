/*
 * Passes the pages' title-block requests on to the document's own title texts. Drawing and
 * hit-testing are linked by each block's bounds, so a hit test answers for the last layout drawn.
 */
#include "model/DocBarHost.h"

#include "model/Page.h"
#include "model/TitleText.h"
#include "model/ZinDoc.h"

namespace {

constexpr int kTitlePageBlocks = 4; // title, instructions, composer, copyright

// The right and bottom edges are outside, so an empty rectangle holds no point.
bool Contains(const RECT& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

} // namespace

TScorePos* CDocBarHost::GetCursor()
{
    return &m_document.GetCursor();
}

void CDocBarHost::DrawTitleBlocks(CPage& page, int firstSystemTop)
{
    const RECT margins = page.GetMarginRect();
    if (page.GetIndex() == 0) {
        // The title ends where it ends: the instructions and the composer are centred beside it.
        RECT area = margins;
        area.bottom = firstSystemTop;
        for (int n = 0; n < kTitlePageBlocks - 1; ++n)
            m_document.GetTitleText(n).Draw(area, page);
        RECT full = margins;
        m_document.GetTitleText(kTitlePageBlocks - 1).Draw(full, page);
    }
    for (int n = kTitlePageBlocks; n < CZinDoc::kTitleBlocks; ++n) {
        RECT full = margins;
        m_document.GetTitleText(n).Draw(full, page);
    }
}

int CDocBarHost::HitTestTitleBlocks(CPage& page, int x, int y)
{
    if (page.GetIndex() != 0)
        return -1;
    // Where bounds overlap, the lowest block number wins.
    for (int n = 0; n < CZinDoc::kTitleBlocks; ++n)
        if (Contains(m_document.GetTitleText(n).bounds, x, y))
            return n;
    return -1;
}
