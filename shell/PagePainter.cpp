#include "shell/PagePainter.h"

#include "model/BarHost.h"
#include "model/BaseItem.h"
#include "model/DeferredSpacing.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/Background.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/EngraverSettings.h"
#include "notation/FontMapEntry.h"
#include "notation/PrArtist.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/PrinterDC.h"

#include <memory>

namespace {

// Makes the artist the current one for its lifetime.
class CArtistInForce
{
public:
    explicit CArtistInForce(CArtist& artist) : m_saved(gCurrentArtist) { gCurrentArtist = &artist; }
    ~CArtistInForce() { gCurrentArtist = m_saved; }
    CArtistInForce(const CArtistInForce&) = delete;
    CArtistInForce& operator=(const CArtistInForce&) = delete;

private:
    CArtist* m_saved;
};

// Puts what a page asks of its document while it is drawn - the cursor and title blocks, the font
// map and the engraver settings - to the document's own for its lifetime: a window may paint its
// page while another score is the active one, and must not show that score's titles.
class CDocumentInForce
{
public:
    explicit CDocumentInForce(CZinDoc& document)
        : m_barHost(&GetBarHost()), m_fontMap(gFontMap), m_engraver(gEngraver)
    {
        SetBarHost(&document.GetBarHostOfPages());
        gFontMap = document.GetFontMap();
        gEngraver = &document.GetEngraver();
    }
    ~CDocumentInForce()
    {
        SetBarHost(m_barHost);
        gFontMap = m_fontMap;
        gEngraver = m_engraver;
    }
    CDocumentInForce(const CDocumentInForce&) = delete;
    CDocumentInForce& operator=(const CDocumentInForce&) = delete;

private:
    IBarHost* m_barHost;
    TFontMap* m_fontMap;
    TEngraverSettings* m_engraver;
};

// Draws nothing: a page drawn on it runs through its drawing without the cost of its pixels.
// The surface, its clip and the measuring of text are those of the image it is given.
class CPixellessDC final : public CPainterDC
{
public:
    explicit CPixellessDC(QImage* image) : CPainterDC(image) {}

protected:
    void DeviceLine(POINT, POINT) override {}
    void DevicePolyline(const std::vector<POINT>&) override {}
    void DeviceBezier(const std::vector<POINT>&) override {}
    void DeviceArc(const RECT&, POINT, POINT) override {}
    void DeviceRectangle(const RECT&) override {}
    void DeviceEllipse(const RECT&) override {}
    void DeviceRoundRect(const RECT&, int, int) override {}
    void DevicePolygon(const std::vector<POINT>&) override {}
    void DeviceFillRects(const std::vector<RECT>&, COLORREF) override {}
    void DeviceInvertRect(const RECT&) override {}
    void DevicePatBlt(const RECT&, DWORD) override {}
    void DeviceText(POINT, UINT, std::string_view, UINT, const RECT*, const int*) override {}
    void DevicePath(const std::vector<TPathElement>&, bool, bool, bool) override {}
    // What the image's copy answers: false only for a source without pixels.
    bool DeviceBlt(const RECT&, CDC* source, const RECT&, DWORD) override
    {
        auto* painterSource = dynamic_cast<CPainterDC*>(source);
        const QImage* sourceImage = painterSource ? painterSource->GetImage() : nullptr;
        return sourceImage && !sourceImage->isNull();
    }
    bool DeviceScroll(const RECT&, int, int) override { return true; }
    void DeviceSetPixel(POINT, COLORREF) override {}
};

} // namespace

void CPagePainter::DrawPage(int pageIndex, const RECT& update) const
{
    CArtist* artist = gCurrentArtist;
    CScore& score = m_document.GetScore();
    if (!artist || pageIndex < 0 || pageIndex >= score.GetPageCount())
        return;
    CPage* page = score.GetPage(int16_t(pageIndex));
    if (!page)
        return;
    FinishDeferredSpacing(m_document, pageIndex);
    CScoreContextSaver saver;
    CDocumentInForce documentInForce(m_document);
    score.MakeCurrent();
    gScoreContext.zoom = m_document.GetZoom();
    gScoreContext.showInvisibles = m_document.GetCursor().showInvisibles != 0;
    artist->SetZoom(m_document.GetZoom());
    *CBaseItem::GetUpdateRect() = update;
    page->MakeCurrent();
    page->Draw();
}

void CPagePainter::PaintArea(CDC& dc, int pageIndex, const RECT& area, const RECT& sheet) const
{
    dc.SetTextAlign(TA_BASELINE);
    dc.SetBkMode(TRANSPARENT);
    BeginDrawing(&dc);
    if (gCurrentArtist)
        gCurrentArtist->SetWindowOrg(area.left, area.top);
    gBackground.Draw(&dc, sheet, -1);
    DrawPage(pageIndex, area);
    if (gCurrentArtist)
        gCurrentArtist->SetWindowOrg(0, 0);
    EndDrawing();
}

QImage CPagePainter::PaintImage(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= m_document.GetScore().GetPageCount())
        return QImage();
    const RECT sheet = m_document.GetZoomedPaper().GetPaperRect();
    QImage image(int(sheet.right), int(sheet.bottom), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    {
        CPainterDC dc(&image);
        CArtist artist;
        CArtistInForce inForce(artist);
        PaintArea(dc, pageIndex, sheet, sheet);
    }
    return image;
}

void CPagePainter::DrawWithoutPixels() const
{
    // One image for the pages while the paper keeps its size, kept for the next call: nothing
    // is drawn on it, and a new one costs more than a page's drawing. (Drawing a page may change
    // the score's pages: their count is read again after each.)
    static thread_local QImage image;
    for (int page = 0; page < m_document.GetScore().GetPageCount(); ++page) {
        const RECT sheet = m_document.GetZoomedPaper().GetPaperRect();
        if (image.width() != int(sheet.right) || image.height() != int(sheet.bottom)) {
            image = QImage(int(sheet.right), int(sheet.bottom), QImage::Format_RGB32);
            if (!image.isNull())
                image.fill(Qt::white);
        }
        if (image.isNull())
            continue;
        CPixellessDC dc(&image);
        CArtist artist;
        CArtistInForce inForce(artist);
        PaintArea(dc, page, sheet, sheet);
    }
}

void CPagePainter::PrintSheet(CDC& dc, int pageIndex, const TSheet& sheet) const
{
    if (pageIndex < 0 || pageIndex >= m_document.GetScore().GetPageCount())
        return;
    CPrArtist artist;
    CArtistInForce inForce(artist);
    const uint8_t savedPrinting = gPrinting;
    gPrinting = 1;
    BeginDrawing(&dc);
    artist.SetResolution(sheet.dotsPerInchX, sheet.dotsPerInchY);
    artist.SetFrameRect(0, sheet.area);
    artist.SetWindowOrg(sheet.origin.x, sheet.origin.y);
    DrawPage(pageIndex, sheet.area);
    artist.SetResolution(72, 72);
    EndDrawing();
    gPrinting = savedPrinting;
}

bool CPagePainter::WritePdf(int first, int last, const std::string& path, int dotsPerInch) const
{
    CScore& score = m_document.GetScore();
    if (first < 0 || last < first || last >= score.GetPageCount())
        return false;
    // Printed at 100 percent, as the score view prints; the zoom comes back afterwards.
    const int16_t zoom = m_document.GetZoom();
    if (zoom != 100)
        m_document.SetZoom(100, false);
    const RECT paper = m_document.GetScorePaper().GetPaperRect();
    std::unique_ptr<CPrinterDC> dc =
        CPrinterDC::CreatePdf(path, dotsPerInch, int(paper.right), int(paper.bottom));
    const bool started = dc && dc->StartDoc(m_document.GetPlainTitle().c_str()) > 0;
    bool ok = started;
    for (int p = first; ok && p <= last; ++p) {
        ok = dc->StartPage() > 0;
        if (!ok)
            break;
        TSheet sheet;
        sheet.dotsPerInchX = sheet.dotsPerInchY = dotsPerInch;
        score.GetPage(int16_t(p))->GetBounds(sheet.area);
        PrintSheet(*dc, p, sheet);
        ok = dc->EndPage() > 0;
    }
    if (ok)
        ok = dc->EndDoc() > 0;
    else if (started)
        dc->AbortDoc();
    if (zoom != 100)
        m_document.SetZoom(zoom, false);
    return ok;
}
