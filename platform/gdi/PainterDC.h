#pragma once
// The device context that really draws: on an image (a window's backing image, which the paint
// event copies to the screen, or the bitmap of a memory device context) and, through CPrinterDC,
// on printers and PDF files. Mix modes and raster operations are exact on images: R2_NOT, XOR
// pens, InvertRect, SRCINVERT, MERGECOPY, MERGEPAINT and the other ternary operations are done on
// the pixels, and antialiasing is switched off whenever an inverting mode is in force so that the
// same drawing done twice restores every pixel. Music-font character codes are drawn as the code
// points U+0000-U+00FF; other text bytes are Windows-1252.
#include "platform/gdi/DC.h"

#include <memory>
#include <vector>

class QImage;
class QPainter;
class QPaintDevice;

class CPainterDC : public CDC
{
public:
    // Draws on image (not owned; Format_RGB32 or Format_ARGB32_Premultiplied), e.g. a window's
    // backing image.
    explicit CPainterDC(QImage* image);
    ~CPainterDC() override;

    // Antialiasing of lines, curves, shapes and text when the mix mode allows it (on by default).
    void SetAntialiasing(bool on) { m_antialias = on; }
    bool GetAntialiasing() const { return m_antialias; }
    // The logical resolution reported by GetDeviceCaps (96 by default).
    void SetResolution(int dpiX, int dpiY);
    // The face names drawn with the code points U+0000-U+00FF (beside fonts of SYMBOL_CHARSET).
    static void AddSymbolFace(const char* face);
    static bool IsSymbolFace(const LOGFONT& font);

    int GetDeviceCaps(int index) const override;
    std::unique_ptr<CDC> CreateCompatibleDC() override;
    SIZE GetSurfaceSize() const override;

    // The image drawn on (the selected bitmap's for a memory device context), or null.
    QImage* GetImage() const;

protected:
    // A memory device context, or (printers) a surface whose painter the subclass provides.
    CPainterDC();

    // Draws the glyphs that wait to be drawn together (printers); a page is finished only after.
    void FlushGlyphs();
    // Forgets the glyphs that wait (an abandoned document).
    void DropGlyphs();

    // A painter set up for the target with the clip region applied; null when nothing can be
    // drawn. Printers keep one painter for the page.
    virtual QPainter* AcquirePainter();
    virtual void ReleasePainter(QPainter* painter);
    virtual QPaintDevice* GetDevice() const;
    // True when the device's resolution and kind stay as they were made for the device context's
    // life (a printer's), so that measures kept for it need no check against them.
    virtual bool DeviceMetricsFixed() const { return false; }

    void DeviceLine(POINT from, POINT to) override;
    void DevicePolyline(const std::vector<POINT>& points) override;
    void DeviceBezier(const std::vector<POINT>& points) override;
    void DeviceArc(const RECT& rect, POINT start, POINT end) override;
    void DeviceRectangle(const RECT& rect) override;
    void DeviceEllipse(const RECT& rect) override;
    void DeviceRoundRect(const RECT& rect, int cornerWidth, int cornerHeight) override;
    void DevicePolygon(const std::vector<POINT>& points) override;
    void DeviceFillRects(const std::vector<RECT>& rects, COLORREF color) override;
    void DeviceInvertRect(const RECT& rect) override;
    void DevicePatBlt(const RECT& rect, DWORD rop) override;
    void DeviceText(POINT at, UINT align, std::string_view text, UINT options, const RECT* rect,
                    const int* dx) override;
    void DevicePath(const std::vector<TPathElement>& path, bool stroke, bool fill,
                    bool widened) override;
    bool DeviceBlt(const RECT& target, CDC* source, const RECT& sourceRect, DWORD rop) override;
    bool DeviceScroll(const RECT& scroll, int dx, int dy) override;
    COLORREF DeviceGetPixel(POINT at) const override;
    void DeviceSetPixel(POINT at, COLORREF color) override;
    int DeviceTextWidth(std::string_view text) const override;
    void DeviceTextMetrics(TEXTMETRIC* metrics) const override;

private:
    class CPainterScope;
    // Applies a ternary raster operation to the pixels of rect (device units, clipped here);
    // source pixels come from sourceImage at sourceRect (scaled by nearest neighbour) when given.
    void ApplyRop3(const RECT& rect, DWORD rop, const QImage* sourceImage, const RECT* sourceRect);
    // The pen a line or outline is drawn with and how: false when the pen draws nothing.
    struct TPenSetup;
    bool MakePen(bool forShape, TPenSetup& setup) const;
    bool SetupPen(QPainter& painter, bool forShape);
    bool SetupBrush(QPainter& painter) const;
    void StrokeOrFill(const class QPainterPath& path, bool stroke, bool fill);

    // The font of the text last drawn, kept while text comes in that font (a score draws glyph
    // after glyph of one music font): building it and finding its glyphs anew for every call
    // costs more than drawing.
    struct TTextFont;
    TTextFont* m_textFont = nullptr; // one of m_textFonts
    // The fonts text came in lately, the latest first: a page's drawing goes back and forth
    // between the music font and a few text fonts, and each font's glyphs are found once. A
    // device whose measures may change keeps only the font in use.
    std::vector<std::unique_ptr<TTextFont>> m_textFonts;
    // Makes the font of the text drawn now current, from m_textFonts when it is there.
    void UseTextFont(const LOGFONT& logFont, QPaintDevice* device);
    // The character widths of the font last measured on this device, so that measuring glyph after
    // glyph of one font skips building and hashing the cache key.
    struct TWidthMemo;
    mutable std::unique_ptr<TWidthMemo> m_widthMemo;
    // The fonts measured lately on this device, the latest first, each with its metrics: a font
    // made anew finds its face again through the font database, which costs far more than the
    // measure (a page's header and bar numbers measure a few fonts over and over).
    struct TMeasureFont;
    mutable std::vector<std::unique_ptr<TMeasureFont>> m_measureFonts;
    const TMeasureFont& MeasureFont(const LOGFONT& logFont) const;
    // Printers: glyphs, solid lines and filled rectangles drawn one after another in one colour,
    // with nothing else drawn between them, wait here and go to the page together when anything
    // else is drawn: the lines as one path for each pen, the rectangles, then the glyphs as one
    // run. Marks of one colour look the same in any order. Each glyph or line drawn alone costs
    // the printer's whole set-up (a PDF writes the colour, the font and the text matrix again for
    // every notehead, and a path of its own for every stem). Shapes filled without an outline
    // (beams) wait too and go last, in a colour of their own: a mark that comes near a waiting
    // shape sends the batch out first, so that it still lies over the shape.
    struct TGlyphBatch;
    std::unique_ptr<TGlyphBatch> m_glyphBatch;
    // Queues a one-character text as a glyph of the batch; false when it must be drawn now.
    bool QueueGlyph(POINT at, UINT align, std::string_view text, UINT options, const RECT* rect,
                    const int* dx);
    // Queues a line with the current pen; false when it must be drawn now.
    bool QueueLine(POINT from, POINT to);
    // Queues a shape filled with the current brush and no outline; false when it must be drawn
    // now.
    bool QueueFill(const class QPolygon& polygon);
    // Queues rectangles filled in colour; false when they must be drawn now.
    bool QueueRects(const std::vector<RECT>& rects, COLORREF color);

    QImage* m_image = nullptr;
    bool m_antialias = true;
    int m_dpiX = 96;
    int m_dpiY = 96;
};
