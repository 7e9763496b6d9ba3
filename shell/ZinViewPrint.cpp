// Printing the score page by page through the page painter's printing path, at 100 percent,
// optionally on several sheets per page (tiles overlapping by half an inch), optionally only the
// odd or the even pages.
#include "shell/ZinView.h"

#include "model/DeferredSpacing.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "notation/DrawingState.h"
#include "notation/MyPrintDialog.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PrintInfo.h"
#include "shell/PagePainter.h"

#include <algorithm>

namespace {

constexpr int kTileOverlap = 36; // points sheets after the first overlap the one before

// Page parity chosen in the print dialog: only odd page numbers, only even ones, or all.
bool SkipsPage(int pageIndex)
{
    const bool oddOnly = gPrintOddPages && !gPrintEvenPages;
    const bool evenOnly = gPrintEvenPages && !gPrintOddPages;
    return (oddOnly && pageIndex % 2 == 1) || (evenOnly && pageIndex % 2 == 0);
}

RECT Scaled(const RECT& r, int percent)
{
    return RECT{r.left * 100 / percent, r.top * 100 / percent, r.right * 100 / percent,
                r.bottom * 100 / percent};
}

} // namespace

int CZinView::PageToPrint(UINT currentPage) const
{
    int page = int(currentPage) - 1;
    if (SkipsPage(page))
        ++page;
    const int count = m_score ? m_score->GetPageCount() : 0;
    return page >= 0 && page < count ? page : -1;
}

bool CZinView::OnPreparePrinting(CPrintInfo* info)
{
    m_sheetIndex = 0;
    m_sheetsPerPage = 1;
    if (!m_document || !m_score)
        return false;
    // Every page printed, and the page count, as the last edit leaves them.
    FinishDeferredSpacing(*m_document);
    CMyPrintDialog dialog(false, 0, nullptr);
    TPrintDialogRequest& request = info->m_request;
    request.printerName = m_document->GetPrinterHolder().GetDeviceName();
    request.printToFile = true;
    request.groupTitle = "Format";
    request.checkBoxes = {{CMyPrintDialog::kIdOddPages, "Odd pages", false},
                          {CMyPrintDialog::kIdEvenPages, "Even pages", false}};
    info->SetMinPage(1);
    info->SetMaxPage(65535);
    info->SetMaxPage(UINT(std::max<int>(1, m_score->GetPageCount())));
    const CPaperSetup& sheet = m_document->GetPrinterPhysicalPaper();
    if (sheet.GetWidth() > 0 && sheet.GetHeight() > 0) {
        info->m_sheetWidth = sheet.GetWidth();
        info->m_sheetHeight = sheet.GetHeight();
    } else {
        info->m_sheetWidth = m_document->GetScorePaper().GetWidth();
        info->m_sheetHeight = m_document->GetScorePaper().GetHeight();
    }
    info->m_docName = m_document->GetPlainTitle();
    if (!DoPreparePrinting(info))
        return false;
    for (int id : info->m_choice.checked)
        dialog.OnCommand(id);
    return true;
}

void CZinView::OnBeginPrinting(CDC*, CPrintInfo* info)
{
    m_printStop = false;
    m_savedZoom = m_document->GetZoom();
    m_document->Activate();
    if (m_savedZoom != 100)
        m_document->SetZoom(100, false);
    m_savedRulers = m_rulersShown;
    if (info->m_bPreview) {
        gPrintPreview = 1;
        ShowRulers(false);
    }
    m_sheetIndex = 0;
    if (m_score->Switches().tiledPages && !info->m_bPreview) {
        m_sheetsPerPage = std::max(1, m_document->GetTilesAcross() * m_document->GetTilesDown());
        info->SetMaxPage(UINT(std::max<int>(1, m_score->GetPageCount())));
    } else {
        m_sheetsPerPage = 1;
    }
}

void CZinView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    if (dc && dc->IsPrinting())
        gPrinting = 1;
    CScrollView32::OnPrepareDC(dc, info);
    if (!info)
        return;
    // A page chosen by parity may lie beyond the last page: printing ends before it.
    if (m_printStop || PageToPrint(info->m_nCurPage) < 0)
        info->m_bContinuePrinting = false;
}

void CZinView::OnPrint(CDC* dc, CPrintInfo* info)
{
    int page = int(info->m_nCurPage) - 1;
    if (SkipsPage(page)) {
        ++page;
        if (m_sheetIndex + 1 == m_sheetsPerPage) {
            ++info->m_nCurPage;
            if (info->m_nCurPage + 1 >= info->GetToPage())
                m_printStop = true;
        }
    }
    const std::string& printer = info->m_choice.printerName;
    gPrinterNeedsDots = printer.compare(0, 2, "HP") == 0 ? 1 : 0;
    const int across = std::max<int>(1, m_document->GetTilesAcross());
    const int col = m_sheetIndex % across;
    const int row = m_sheetIndex / across;
    const int dpiX = std::max(1, dc->GetDeviceCaps(LOGPIXELSX));
    const int dpiY = std::max(1, dc->GetDeviceCaps(LOGPIXELSY));
    if (++m_sheetIndex >= m_sheetsPerPage)
        m_sheetIndex = 0;
    else
        --info->m_nCurPage;

    // The sheet's printable area in points, and its margins from the paper's edges.
    const int r = std::max(1, m_document->GetPrintScale());
    const int leftMargin = dc->GetDeviceCaps(PHYSICALOFFSETX) * 72 / dpiX;
    const int topMargin = dc->GetDeviceCaps(PHYSICALOFFSETY) * 72 / dpiY;
    const SIZE surface = dc->GetSurfaceSize();
    int ox = leftMargin * 100 / r;
    int oy = topMargin * 100 / r;
    int w = surface.cx * 72 / dpiX;
    int h = surface.cy * 72 / dpiY;
    if (col > 0) {
        w = w - kTileOverlap - ox;
        ox = -(leftMargin * 100 / r);
    }
    if (row > 0) {
        h = h - kTileOverlap - oy;
        oy = -(topMargin * 100 / r);
    }
    const int sx = col * w;
    const int sy = row * h;
    RECT marginRect{leftMargin + sx, topMargin + sy, leftMargin + surface.cx * 72 / dpiX + sx,
                    topMargin + surface.cy * 72 / dpiY + sy};
    int resX = dpiX;
    int resY = dpiY;
    if (r != 100) {
        marginRect = Scaled(marginRect, r);
        resX = dpiX * r / 100;
        resY = dpiY * r / 100;
    }

    // The sheet is drawn as every printed page is, by the page painter.
    CPagePainter::TSheet sheet;
    sheet.dotsPerInchX = resX;
    sheet.dotsPerInchY = resY;
    sheet.area = marginRect;
    sheet.origin = POINT{sx + ox, sy + oy};
    CPagePainter(*m_document).PrintSheet(*dc, page, sheet);
    gPrinting = 0;
    gPrinterNeedsDots = 0;
}

void CZinView::OnEndPrinting(CDC*, CPrintInfo* info)
{
    gPrinting = 0;
    if (m_savedZoom != 100)
        m_document->SetZoom(m_savedZoom, false);
    if (info->m_bPreview) {
        gPrintPreview = 0;
        if (m_savedRulers)
            ShowRulers(true);
    }
}
