// The document's zoom and its pages' layout and tiling, as far as the headless document needs
// them: the views and page panes add to these when they are attached.
#include "model/Line.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ZinDoc.h"
#include "notation/DrawingState.h"
#include "platform/MulDiv.h"

#include <algorithm>

int CZinDoc::Zoom(int value) const
{
    return MulDiv(value, m_zoom, 100);
}

int CZinDoc::Unzoom(int value) const
{
    return MulDiv(value, 100, m_zoom);
}

void CZinDoc::ZoomRect(RECT& rect) const
{
    if (m_zoom == 100)
        return;
    rect.left = Zoom(rect.left);
    rect.top = Zoom(rect.top);
    rect.right = Zoom(rect.right);
    rect.bottom = Zoom(rect.bottom);
}

void CZinDoc::SetZoom(int16_t percent, bool redraw)
{
    // A percent of 0 asks for the fit zoom, which needs the score window; without one the zoom
    // stays.
    if (percent == 0)
        percent = m_zoom;
    else
        m_cursor.fitZoom = 0;
    percent = std::clamp<int16_t>(percent, kMinZoom, kMaxZoom);
    m_zoom = percent;
    if (gScoreContext.document == this)
        gScoreContext.zoom = m_zoom;
    ApplyPaperSize(false, false);
    for (int16_t p = 0; p < m_score->GetPageCount(); ++p) {
        CPage* page = m_score->GetPage(p);
        page->SetStaffSizes(m_zoom);
        for (int n = 0; n < page->GetLineCount(); ++n)
            if (CLine* line = page->GetLine(n))
                line->Justify();
    }
    if (redraw && m_view)
        RedrawPages();
}

void CZinDoc::UpdatePage(int16_t index)
{
    if (index < 0 || index >= m_score->GetPageCount())
        return;
    CPage* page = m_score->GetPage(index);
    for (int n = 0; n < page->GetLineCount(); ++n)
        if (CLine* line = page->GetLine(n))
            line->Layout();
    if (gPrinting)
        return;
    const int sheetWidth = Zoom(m_printerPhysicalPaper.GetPrintableWidth());
    const int sheetHeight = Zoom(m_printerPhysicalPaper.GetPrintableHeight());
    auto sheets = [](int printable, int sheet) {
        int count = std::max(1, printable / (sheet + 1));
        if ((sheet + 1) * count < printable)
            ++count;
        return count;
    };
    m_tilesAcross = 1;
    m_tilesDown = 1;
    if (m_score->Switches().tiledPages) {
        m_tilesAcross = int16_t(
            std::max<int>(m_tilesAcross, sheets(m_zoomedPaper.GetPrintableWidth(), sheetWidth)));
        m_tilesDown = int16_t(
            std::max<int>(m_tilesDown, sheets(m_zoomedPaper.GetPrintableHeight(), sheetHeight)));
    }
}

void CZinDoc::UpdatePages(bool rearrange)
{
    for (int16_t p = 0; p < m_score->GetPageCount(); ++p)
        UpdatePage(p);
    if (rearrange)
        ArrangePanes();
}

bool CZinDoc::ArrangePanes()
{
    return true;
}

void CZinDoc::AttachPagePane() {}
