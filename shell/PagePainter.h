#pragma once
// CPagePainter: how a page of a score document is drawn, the one path that the score view's page
// panes, `zintool render` and the visual tests share, so that a picture made outside a window is
// the page a user sees.
//
// On screen a page is drawn through a screen artist at the document's zoom: the page background,
// then the page (systems, staves, bars, items, title blocks) within the area to update. Printed
// (File > Print, print preview, `zintool render` to PDF), each sheet is drawn by PrintSheet
// through the printing artist at 100 percent, the page's 72 points per inch mapped to the
// printer's dots.
//
// What holds: the score context, the current artist and the printing flag are what they were
// before every call; the document's score, its cursor and title blocks, font map and engraver
// settings are made current for the drawing only, whichever document is the active one.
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

    // Every page drawn as PaintImage draws it, with every step of the drawing and all that
    // drawing refreshes in the score (the staves' sizes it keeps), but no pixel made: text is
    // measured on an image of the zoomed paper as there, and nothing reads a page's pixels back.
    void DrawWithoutPixels() const;

    // What one printed sheet shows of a page: the dots per inch the page's points are mapped to
    // (the printer's, already reduced or enlarged by the print scale), the part of the page that
    // lands on the sheet and the page point at the sheet's top left corner (points).
    struct TSheet
    {
        int dotsPerInchX = 72;
        int dotsPerInchY = 72;
        RECT area{};   // points: the part of the page printed (what is drawn of the page)
        POINT origin{}; // points: the page point at the sheet's origin
    };

    // Draws page pageIndex (0-based) on a printer's or a preview's dc through a printing artist
    // of its own, with the printing flag set meanwhile. The document is expected at 100 percent
    // (the print loop and WritePdf set it). Nothing when there is no such page.
    void PrintSheet(CDC& dc, int pageIndex, const TSheet& sheet) const;

    // Pages first..last (0-based), each on one sheet through PrintSheet, into a PDF file of the
    // paper's size at dotsPerInch, at 100 percent whatever the document's zoom. False when the
    // file cannot be written.
    bool WritePdf(int first, int last, const std::string& path, int dotsPerInch = 600) const;

private:
    CZinDoc& m_document;
};
