// The document's paper: the score's paper, the copy zoomed for the display and the printer's
// paper, and the printer settings kept with the score.
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/Score.h"
#include "model/ZinDoc.h"

namespace {

// Margins below this many points are raised to kScoreMargin when the score's paper is made.
constexpr int32_t kSmallestMargin = 37;
constexpr int32_t kScoreMargin = 36;

int32_t RaisedMargin(int32_t margin)
{
    return margin < kSmallestMargin ? kScoreMargin : margin;
}

} // namespace

void CZinDoc::ReadPrinterPaper(bool makeScorePaper)
{
    m_printer.ReadPaper(m_printerPhysicalPaper);
    m_printerPaper = m_printerPhysicalPaper;
    RECT margins = m_printerPaper.GetMargins();
    if (makeScorePaper) {
        margins.left = RaisedMargin(margins.left);
        margins.top = RaisedMargin(margins.top);
        margins.right = RaisedMargin(margins.right);
        margins.bottom = RaisedMargin(margins.bottom);
    }
    m_printerPaper.SetMargins(margins.left, margins.top, margins.right, margins.bottom);
    if (makeScorePaper)
        m_scorePaper = m_printerPaper;
}

void CZinDoc::ApplyPaperSize(bool rearrange, bool redraw)
{
    // The pages take the paper in whole points, as the score's file keeps it: a margin typed
    // with parts of a point gives the pages the layout they get when the saved score is opened
    // again.
    RECT paper = m_scorePaper.GetPaperRect();
    const RECT margins = m_scorePaper.GetMargins();
    RECT margin{margins.left, margins.top, paper.right - margins.right,
                paper.bottom - margins.bottom};
    ZoomRect(paper);
    ZoomRect(margin);
    m_zoomedPaper.SetSize(paper.right - paper.left, paper.bottom - paper.top);
    m_zoomedPaper.SetMargins(margin.left - paper.left, margin.top - paper.top,
                             paper.right - margin.right, paper.bottom - margin.bottom);
    const RECT zoomedPaper = m_zoomedPaper.GetPaperRect();
    const RECT zoomedMargin = m_zoomedPaper.GetMarginRect();
    for (int16_t p = 0; p < m_score->GetPageCount(); ++p) {
        m_score->GetPage(p)->SetSheet(zoomedPaper, zoomedMargin);
        UpdatePage(p);
    }
    if (rearrange && m_view) {
        ArrangePanes();
        if (redraw)
            RedrawPages();
    }
}

void CZinDoc::ApplyPaperSize(CScore&)
{
    ApplyPaperSize(true, true);
}

void CZinDoc::ApplyLoadedPaper()
{
    TurnPrinterToPaper();
    ApplyPaperSize(true, true);
}

void CZinDoc::TurnPrinterToPaper()
{
    const RECT paper = m_scorePaper.GetPaperRect();
    if (paper.right - paper.left > paper.bottom - paper.top && !m_score->Switches().tiledPages)
        m_printer.SetLandscape();
    ReadPrinterPaper(false);
}

void CZinDoc::SetPrintScale(int percent)
{
    m_printScalePercent = int16_t(percent);
    m_scorePaper = m_printerPaper;
    m_scorePaper.Scale(percent);
    ApplyPaperSize(true, true);
}

void CZinDoc::SetPaperMargins(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_printerPaper.SetMargins(left, top, right, bottom);
    ApplyPaperSize(false, false);
}

void CZinDoc::GetPrinterPrintable(CScore&, RECT& printable) const
{
    printable = m_printerPaper.GetMarginRect();
}
