#pragma once
// The device context: the one drawing surface the program draws on, with the classic model of
// selected objects and drawing state:
// - one selected pen, brush, font (and, for a memory device context, bitmap); selecting returns
//   the object it replaces;
// - text alignment (baseline-left is TA_BASELINE | TA_LEFT), background mode and colour, text
//   colour, the mix mode of pens and brushes (SetROP2), the polygon fill mode;
// - the text map mode with a window origin and a viewport origin: device = logical - window
//   origin + viewport origin;
// - a current position (MoveTo, LineTo, TA_UPDATECP text);
// - a clip region in device units (SelectClipRgn, IntersectClipRect, ExcludeClipRect), saved and
//   restored with the rest of the state by SaveDC / RestoreDC;
// - one path (BeginPath ... EndPath, then StrokePath / FillPath);
// - blits between device contexts with ternary raster operations (SRCCOPY, SRCINVERT, MERGECOPY,
//   MERGEPAINT, ...), pattern blits and InvertRect.
// GDI's rules hold: text ignores the mix mode; FillRect, FillSolidRect and the blits ignore it
// too; lines, outlines and brush fills of shapes obey it. Inverting modes are exact, so drawing
// the same thing twice in R2_NOT or XOR restores every pixel.
//
// The class keeps the state and turns logical coordinates into device units; the surfaces
// (CPainterDC on images, printers and PDF files, CRecordingDC for tests) do the drawing.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gdi/GdiTypes.h"

class CGdiObject;
class CPen;
class CBrush;
class CFont;
class CBitmap;
class CRgn;
struct TBitmapPixels;

// One element of a path, in device units.
struct TPathElement
{
    enum EType
    {
        kMove,
        kLine,
        kBezier,
        kClose
    } type;
    POINT points[3]; // kMove/kLine use points[0]; kBezier the two controls and the end
};

class CDC
{
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // ---- the surface
    // True for a surface that can be drawn on (a window image, a memory device context, a
    // printer, a recording); false for an information-only context.
    virtual bool HasDeviceHandle() const { return true; }
    // True for printers and PDF files.
    virtual bool IsPrinting() const { return false; }
    // HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY, TECHNOLOGY, BITSPIXEL, PHYSICAL*.
    virtual int GetDeviceCaps(int index) const;
    // A memory device context compatible with this one: no bitmap selected (nothing it draws
    // shows) until a bitmap is selected into it.
    virtual std::unique_ptr<CDC> CreateCompatibleDC() = 0;

    // ---- selected objects
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    // Memory device contexts only (null and nothing selected elsewhere).
    CBitmap* SelectObject(CBitmap* bitmap);
    // Any kind; returns the object of the same kind it replaces (null on failure).
    CGdiObject* SelectGdiObject(CGdiObject* object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const { return m_state.pen; }
    CBrush* GetCurrentBrush() const { return m_state.brush; }
    CFont* GetCurrentFont() const { return m_state.font; }
    CBitmap* GetCurrentBitmap() const { return m_bitmap; }
    // The descriptions of the selected objects as they were when selected.
    const LOGPEN& GetCurrentLogPen() const { return m_state.logPen; }
    const LOGBRUSH& GetCurrentLogBrush() const { return m_state.logBrush; }
    const LOGFONT& GetCurrentLogFont() const { return m_state.logFont; }

    // ---- attributes
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const { return m_state.textAlign; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetROP2(int mode);
    int GetROP2() const { return m_state.rop2; }
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return m_state.fillMode; }
    int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapMode; }
    POINT SetWindowOrg(int x, int y);
    POINT OffsetWindowOrg(int dx, int dy);
    POINT GetWindowOrg() const { return m_state.windowOrg; }
    POINT SetViewportOrg(int x, int y);
    POINT GetViewportOrg() const { return m_state.viewportOrg; }
    void LPtoDP(POINT* points, int count = 1) const;
    void LPtoDP(RECT* rect) const;
    void DPtoLP(POINT* points, int count = 1) const;
    void DPtoLP(RECT* rect) const;

    // ---- lines and curves (pen, mix mode)
    POINT MoveTo(int x, int y);
    bool LineTo(int x, int y);
    POINT GetCurrentPosition() const { return m_state.position; }
    bool Polyline(const POINT* points, int count);
    // 1 + 3n points: start, then two controls and an end per segment.
    bool PolyBezier(const POINT* points, int count);
    // 3n points from the current position, which moves to the last point.
    bool PolyBezierTo(const POINT* points, int count);
    // Elliptic arc of the rectangle, counter-clockwise from the radial through start to the
    // radial through end.
    bool Arc(const RECT& rect, POINT start, POINT end);

    // ---- shapes (outline with the pen, inside with the brush, both in the mix mode)
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const RECT& rect)
    {
        return Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    }
    bool Ellipse(int left, int top, int right, int bottom);
    bool Ellipse(const RECT& rect) { return Ellipse(rect.left, rect.top, rect.right, rect.bottom); }
    bool RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    bool Polygon(const POINT* points, int count);

    // ---- fills that ignore the mix mode
    void FillRect(const RECT& rect, CBrush* brush);
    void FillSolidRect(const RECT& rect, COLORREF color);
    bool FillRgn(const CRgn* region, CBrush* brush);
    // Inverts every pixel of the rectangle (DSTINVERT).
    void InvertRect(const RECT& rect);
    // A pattern blit with the selected brush (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, ...).
    bool PatBlt(int x, int y, int width, int height, DWORD rop);

    // ---- paths
    bool BeginPath();
    bool EndPath();
    bool AbortPath();
    bool CloseFigure();
    // Widening is kept as a mark: the stroke of a widened path is the path stroked with the pen.
    bool WidenPath();
    bool StrokePath();
    bool FillPath();
    bool StrokeAndFillPath();
    bool IsPathOpen() const { return m_pathOpen; }

    // ---- text (text colour, background mode; mix mode ignored)
    // Bytes: Windows-1252 text, or music-font character codes (U+0000-U+00FF) when the font is a
    // symbol font.
    bool TextOut(int x, int y, const char* text, int count);
    bool TextOut(int x, int y, std::string_view text)
    {
        return TextOut(x, y, text.data(), int(text.size()));
    }
    // options: ETO_OPAQUE fills rect with the background colour, ETO_CLIPPED clips to it; dx
    // (optional) gives the advance of each character.
    bool ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, int count,
                    const int* dx = nullptr);
    // Width and height (the font's cell height) in logical units.
    SIZE GetTextExtent(const char* text, int count) const;
    SIZE GetTextExtent(std::string_view text) const
    {
        return GetTextExtent(text.data(), int(text.size()));
    }
    bool GetTextMetrics(TEXTMETRIC* metrics) const;
    // Advance widths of the characters first..last (0-255).
    bool GetCharWidth(UINT first, UINT last, int* widths) const;
    BYTE GetTextCharset() const { return m_state.logFont.lfCharSet; }

    // ---- clipping (regions in device units, rectangles in logical units)
    // Null removes clipping. Returns the kind of the new clip region.
    int SelectClipRgn(const CRgn* region);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT& r)
    {
        return IntersectClipRect(r.left, r.top, r.right, r.bottom);
    }
    int ExcludeClipRect(int left, int top, int right, int bottom);
    // The clip region's bounds in logical units (the whole surface without clipping).
    int GetClipBox(RECT* rect) const;
    bool PtVisible(int x, int y) const;
    // Saves the whole drawing state; returns its level (>= 1), 0 on failure.
    int SaveDC();
    // A level from SaveDC, or a negative count relative to the latest.
    bool RestoreDC(int saved);

    // ---- bitmaps and blits (mix mode ignored)
    bool BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop);
    bool StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw,
                    int sh, DWORD rop);
    // Moves the pixels of scroll (logical, the whole surface when null) by (dx, dy) within clip
    // (when given) and reports the uncovered area.
    bool ScrollDC(int dx, int dy, const RECT* scroll, const RECT* clip, CRgn* update,
                  RECT* updateRect);
    COLORREF GetPixel(int x, int y) const;
    // The colour set, or kPixelClipped when the point lies outside the clip region.
    static constexpr COLORREF kPixelClipped = 0xFFFFFFFF;
    COLORREF SetPixel(int x, int y, COLORREF color);

    // The surface's size in device units.
    virtual SIZE GetSurfaceSize() const = 0;

    // The drawing state that SaveDC keeps.
    struct TState
    {
        CPen* pen = nullptr;
        CBrush* brush = nullptr;
        CFont* font = nullptr;
        LOGPEN logPen{};
        LOGBRUSH logBrush{};
        LOGFONT logFont{};
        UINT textAlign = 0;
        int bkMode = OPAQUE;
        COLORREF textColor = 0;
        COLORREF bkColor = 0xFFFFFF;
        int rop2 = R2_COPYPEN;
        int fillMode = ALTERNATE;
        int mapMode = MM_TEXT;
        POINT windowOrg{0, 0};
        POINT viewportOrg{0, 0};
        POINT position{0, 0};
        bool clipped = false;
        std::vector<RECT> clip; // device units, when clipped
    };
    const TState& GetState() const { return m_state; }

    // ---- the window the surface draws for
    // Turns a screen point into the client coordinates of that window. A surface without a
    // window (memory, printer, recording) leaves the point as it is.
    using TScreenToClient = std::function<POINT(POINT)>;
    void SetScreenToClient(TScreenToClient map) { m_screenToClient = std::move(map); }
    POINT ScreenToClient(POINT screen) const
    {
        return m_screenToClient ? m_screenToClient(screen) : screen;
    }

protected:
    // ---- what the surfaces draw, in device units, with the current state
    virtual void DeviceLine(POINT from, POINT to) = 0;
    virtual void DevicePolyline(const std::vector<POINT>& points) = 0;
    virtual void DeviceBezier(const std::vector<POINT>& points) = 0;
    virtual void DeviceArc(const RECT& rect, POINT start, POINT end) = 0;
    virtual void DeviceRectangle(const RECT& rect) = 0;
    virtual void DeviceEllipse(const RECT& rect) = 0;
    virtual void DeviceRoundRect(const RECT& rect, int cornerWidth, int cornerHeight) = 0;
    virtual void DevicePolygon(const std::vector<POINT>& points) = 0;
    virtual void DeviceFillRects(const std::vector<RECT>& rects, COLORREF color) = 0;
    virtual void DeviceInvertRect(const RECT& rect) = 0;
    virtual void DevicePatBlt(const RECT& rect, DWORD rop) = 0;
    // Text at the device point with the current alignment (alignment and update of the current
    // position already resolved: align holds only the horizontal and vertical bits).
    virtual void DeviceText(POINT at, UINT align, std::string_view text, UINT options,
                            const RECT* rect, const int* dx) = 0;
    virtual void DevicePath(const std::vector<TPathElement>& path, bool stroke, bool fill,
                            bool widened) = 0;
    virtual bool DeviceBlt(const RECT& target, CDC* source, const RECT& sourceRect, DWORD rop) = 0;
    virtual bool DeviceScroll(const RECT& scroll, int dx, int dy) = 0;
    virtual COLORREF DeviceGetPixel(POINT at) const = 0;
    virtual void DeviceSetPixel(POINT at, COLORREF color) = 0;
    // Text measuring with the selected font, in device units.
    virtual int DeviceTextWidth(std::string_view text) const = 0;
    virtual void DeviceTextMetrics(TEXTMETRIC* metrics) const = 0;
    // Called after a bitmap was selected (memory device contexts).
    virtual void BitmapSelected() {}

    // The pixels of the selected bitmap (null when none).
    const std::shared_ptr<TBitmapPixels>& GetBitmapPixels() const { return m_bitmapPixels; }
    // The clip rectangles in device units, or the whole surface when not clipped.
    std::vector<RECT> GetDeviceClip() const;
    bool IsMemoryDC() const { return m_memoryDC; }
    // Makes this a memory device context (with a one-pixel bitmap until one is selected).
    void SetMemoryDC(bool memory);

private:
    POINT ToDevice(int x, int y) const;
    void AddToPath(TPathElement::EType type, const POINT* devicePoints, int count);
    int ClipKind() const;

    TState m_state;
    std::vector<TState> m_saved;
    CBitmap* m_bitmap = nullptr;
    std::shared_ptr<TBitmapPixels> m_bitmapPixels;
    bool m_memoryDC = false;
    bool m_pathOpen = false;
    bool m_pathReady = false;
    bool m_pathWidened = false;
    std::vector<TPathElement> m_path;
    TScreenToClient m_screenToClient;
};
