#pragma once
// CPagePainter: how a page of a score document is drawn, the one path that the score view's page
// panes, `zintool render` and the visual tests share, so that a picture made outside a window is
// the page a user sees.
//
// On screen a page is drawn through a screen artist at the document's zoom: the page background,
// then the page (systems, staves, bars, items, title blocks) within the area to update. Printed,
// it is drawn through the printing artist at 100 percent, the page's 72 points per inch mapped to
// the printer's dots.
//
// What holds: the score context, the current artist and the printing flag are what they were
// before every call; the document's score is made current for the drawing only.
#include "platform/gdi/GdiTypes.h"

#include <QImage>

#include <string>

class CDC;
class CZinDoc;

class CPagePainter
{
public:
    explicit CPagePainter(CZinDoc& document) : m_document(document) {}

    // Draws page pageIndex (0-based) within update (points at the document's zoom) through the
    // current artist on the current drawing context: the document's score and the page current,
    // the document's zoom for the score and for the artist, invisible items as the document's
    // cursor shows them. Nothing without a current artist or such a page.
    void DrawPage(int pageIndex, const RECT& update) const;

    // What a page pane paints off screen: on dc, whose origin is the point `area.left, area.top`
    // of the page, the page background over sheet (the zoomed paper) and then the page within
    // area, through the current artist.
    void PaintArea(CDC& dc, int pageIndex, const RECT& area, const RECT& sheet) const;

    // The whole page as the page pane shows it, through a screen artist of its own: an image of
    // the zoomed paper, one pixel per point at the document's zoom. A null image when there is
    // no such page.
    QImage PaintImage(int pageIndex) const;

    // Pages first..last (0-based) through the printing artist into a PDF file of the paper's
    // size at dotsPerInch, at 100 percent whatever the document's zoom. False when the file
    // cannot be written.
    bool WritePdf(int first, int last, const std::string& path, int dotsPerInch = 600) const;

private:
    CZinDoc& m_document;
};
