#pragma once
// CArtist: the one object everything in a score is drawn through (pages, systems, staves, bars,
// items). It draws on gCurrentDC and adds a colour table, small state stacks, font selection
// through the system font list, pen management, a zoom percentage, XOR feedback for dragging
// and the music operations (staff and ledger lines, stems, beams, barlines, curves, arrows,
// glyphs through the font map). Every operation is virtual so the printing artist can turn page
// units into printer dots before the same drawing happens.
//
// Line widths are layout widths in 1/20 unit: a width w gives a pen of (w + 6) / 20 units, at
// least 1, that is drawn w / 20 units wide where the surface antialiases (so a line keeps its
// weight at every zoom); 20 (one unit) is what every operation restores when it is done. Colour
// 1 (black) is the colour every operation returns to. All stacks ignore a push when full and a
// pop when empty. Main thread only; every drawing call runs between BeginDrawing and EndDrawing.
#include <memory>
#include <string>

#include "notation/FontMetrics.h"
#include "notation/FontSpec.h"
#include "platform/gdi/GdiTypes.h"

class CPen;
class CFont;
class CDC;
struct TFontMapEntry;

// Colour table indices.
constexpr int kColorWhite = 0;
constexpr int kColorBlack = 1;
constexpr int kColorRed = 2;
constexpr int kColorGreen = 3;
constexpr int kColorBlue = 4;
constexpr int kColorOrange = 5;
constexpr int kColorSilver = 6;
constexpr int kColorGrey = 7;
constexpr int kColorGrayText = 8;
constexpr int kColorNavy = 9;
constexpr int kColorHighlight = 10;
constexpr int kColorHighlightText = 11;
constexpr int kColorButtonFace = 12;
constexpr int kColorButtonText = 13;
constexpr int kColorButtonHighlight = 14;
constexpr int kColorButtonShadow = 15;
constexpr int kColorWindowText = 16;
constexpr int kColorWindow = 17;
constexpr int kColorMaroon = 18;
constexpr int kColorTeal = 19;
constexpr int kColorStrongGrid = 20;
constexpr int kColorLightGrey = 21;
constexpr int kColorCount = 22;

// Text alignment flags of DrawTextAligned (baseline is always added).
constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 2;
constexpr int kAlignCenter = 6;

// What BeginDrawing saves of the artist and EndDrawing puts back.
struct TArtistDrawingState
{
    TFontSpec font;
    CFont* originalFont;
    CPen* originalPen;
};

class CArtist
{
public:
    static constexpr int kBkColorStackSize = 7;
    static constexpr int kColorStackSize = 16;
    static constexpr int kFontStackSize = 8;
    static constexpr int kClipStackSize = 16;
    // The longest run FillGlyphString makes.
    static constexpr int kMaxGlyphRun = 32767;

    CArtist();
    virtual ~CArtist();
    CArtist(const CArtist&) = delete;
    CArtist& operator=(const CArtist&) = delete;

    // ---- plain members
    void LoadColors();
    COLORREF GetColorValue(int index) const;
    int GetColorIndex() const { return m_color; }
    void PushBkColor();
    void PopBkColor();
    void PushColor();
    void PopColor();
    void PushClip();
    void PopClip();
    int GetClipDepth() const { return m_clipCount; }
    int GetColorDepth() const { return m_colorCount; }
    // The font-map entry of a music character with its font selected, or null (the map's default
    // music font selected instead when there is a map).
    const TFontMapEntry* GetMappedGlyph(int code);
    void DrawHandle(int x, int y, bool filled);
    void DrawBevel(const RECT& rect, bool sunken);
    void DrawControlFrame(const RECT& rect, bool withScrollBar);
    void DrawHeaderCell(const RECT& rect);
    void DrawToolImage(int x, int y, int bitmapId, int image, int mode);
    // The whole bitmap at (x, y) by the DSS_* state flags: as it is (DSS_NORMAL), embossed in
    // the bevel colours (DSS_DISABLED), its ink in the current colour (DSS_MONO), and with
    // DSS_UNION only every other pixel, in a checkerboard.
    void DrawBitmapResource(int x, int y, int bitmapId, int state);
    void DrawSmallMark(int x, int y);
    void FillMarkerSquare(int x, int y, bool on, bool selected);
    void DrawTextWithAccidentals(int x, int y, const char* text);
    void ScrollArea(const RECT& rect, int dx, int dy, RECT& updateRect);
    // Copies of the character until the run's width plus half a character reaches length (at
    // least one character, at most kMaxGlyphRun).
    std::string FillGlyphString(int length, int code);

    // The drawing-context stack's view of the artist.
    TArtistDrawingState GetDrawingState() const;
    void SetDrawingState(const TArtistDrawingState& state);
    // Font choice (-1, 9, 0) and no original objects recorded.
    void ResetDrawingState();
    void SetFontReselect() { m_fontReselect = true; }
    bool GetFontReselect() const { return m_fontReselect; }
    CPen* GetOwnPen() const { return m_pen.get(); }
    // Deletes the artist's pen once it is no longer selected anywhere.
    void DropOwnPen();
    CFont*& OriginalFontRecord() { return m_originalFont; }
    CPen*& OriginalPenRecord() { return m_originalPen; }

    int GetHalfSpaceRounding() const { return m_halfSpaceRounding; }
    void SetHalfSpaceRounding(int rounding) { m_halfSpaceRounding = rounding; }
    int GetHeadWidth() const { return m_headWidth; }
    int GetStemUnits() const { return m_stemUnits; }
    const RECT& GetFrameRect() const { return m_frameRect; }

    // ---- virtual operations
    virtual void SetFrameRect(int unused, const RECT& rect);
    virtual void ReservedHookA();
    virtual void PushFont();
    virtual void PopFont();
    virtual void SetBkColorIndex(int index);
    virtual void SetColor(int index);
    virtual void SetTextColorIndex(int index);
    virtual void DrawCharAtCurrent(int character);
    virtual void DrawCharAt(int x, int y, int character);
    virtual void DrawGlyph(int x, int y, int character);
    virtual void DrawTextAtCurrent(const char* text);
    virtual void DrawText(int x, int y, const char* text);
    virtual void DrawTextCentered(int x, int y, const char* text);
    virtual void DrawTextRight(int x, int y, const char* text);
    virtual void DrawNumber(int x, int y, int16_t value);
    virtual void DrawNumberCentered(int x, int y, int16_t value);
    virtual void DrawNumberRight(int x, int y, int16_t value);
    virtual void DrawTextAligned(int x, int y, const char* text, int flags);
    virtual void MoveTo(int x, int y);
    virtual void LineTo(int x, int y);
    virtual void DrawArc(const RECT& rect, int x1, int y1, int x2, int y2);
    virtual void DrawLineWidth(int x1, int y1, int x2, int y2, int width);
    virtual void DrawLine(int x1, int y1, int x2, int y2);
    virtual void DrawLine2(int x1, int y1, int x2, int y2);
    virtual void DrawStyledLine(int x1, int y1, int x2, int y2, int style);
    virtual void DrawStyledLine2(int x1, int y1, int x2, int y2, int style);
    virtual void DrawGreyLine(int x1, int y1, int x2, int y2);
    virtual void DrawRectWidth(const RECT& rect, int width);
    virtual void DrawRect(const RECT& rect);
    virtual void DrawSilverRect(const RECT& rect);
    virtual void DrawEllipse(const RECT& rect);
    virtual void FillEllipse(const RECT& rect, bool black);
    virtual void EraseRect(const RECT& rect);
    virtual void FillBackground(const RECT& rect);
    virtual void FillHighlight(const RECT& rect);
    virtual void FillRectIndex(const RECT& rect, int index);
    virtual void FillRect(const RECT& rect);
    virtual void EraseEllipse(const RECT& rect);
    virtual void EraseRoundRect(const RECT& rect, int cornerWidth, int cornerHeight);
    virtual void InvertRect(const RECT& rect);
    virtual void ReservedRectHook(const RECT& rect, int a, int b);
    virtual void DrawRectOutline(const RECT& rect);
    virtual void DrawRoundRect(const RECT& rect, int cornerWidth, int cornerHeight);
    virtual void DrawCircle(const RECT& rect);
    virtual void InvertHighlight(const RECT& rect);
    virtual void FillHighlight2(const RECT& rect);
    virtual void SetClipRect(const RECT& rect);
    virtual void SetWindowOrg(int x, int y);
    virtual void GetClipBox(RECT& rect);
    virtual int GetCharWidth(int character);
    virtual SIZE GetTextExtent(const char* text);
    virtual int GetNoteMetrics(int& headWidth, int& stemUnits, int stemWidth, int size);
    virtual void GetFontMetrics(TFontMetrics& metrics);
    virtual void GetGlyphMetrics(TFontMetrics& metrics, int character);
    virtual void SetFontFace(int index);
    virtual void SetFontSizePercent(int size, int percent);
    virtual void SetFontSize(int size);
    virtual void SetFontStyle(int style);
    virtual void SetBackgroundMode(int mode);
    virtual void GetFont(TFontSpec& spec);
    virtual void SetFont(int index, int size, int style);
    virtual void SetFontSpec(const TFontSpec& spec);
    virtual void SetFontSpecZoomed(const TFontSpec& spec);
    virtual void SetFontSizeScaled(int percent, int size);
    virtual void SetMusicFont(int size);
    virtual void SetUIFont();
    virtual void SetUIFont2();
    virtual void GetCurrentPosition(POINT& point);
    virtual int GetPenWidth();
    virtual void SetDrawMode(int rop2);
    virtual void ResetPen();
    virtual void ReservedHookB();
    virtual void SetGreyPen();
    virtual void SetBlackPen();
    virtual void SetPenStyle(int style, int unused = 0);
    virtual void SetLineWidth(int width);
    virtual int Zoom(int length);
    virtual int GetZoom();
    virtual void SetZoom(int percent);
    // music operations
    virtual void DrawGlyphRight(int x, int y, int code);
    virtual void DrawBarline(int x, int top, int bottom, int type, int alignment);
    virtual void DrawBeam(int x1, int a, int x2, int b, int visibleLeft, int y1, int visibleRight,
                          int y2, int thickness, bool startUp, bool endUp);
    virtual void DrawHeadGlyph(int x, int y, int code, int placement);
    virtual void DrawDotGlyph(int x, int y);
    virtual void DrawBrace(const RECT& rect);
    virtual void DrawWavyLine(int x1, int y1, int x2, int y2, bool asGlyphs);
    virtual void DrawGlyphInColumn(int x, int y, int code, bool align);
    virtual void DrawGlyphLine(int x1, int y1, int x2, int y2, int code);
    virtual void DrawStaffLines(int left, int y, int right, int lineMask, int spacing, int width);
    virtual void DrawLedgerLines(int x, int y, int step, int spacing, int headWidth);
    virtual void DrawCurve(const POINT points[4], int thickness, bool thick, int penStyle);
    virtual void DrawStem(int x, int y1, int y2, bool up);
    // A note's flag (a music character) at y on the stem that DrawStem draws from x, up or down:
    // the flag's own stem side on the stem's.
    virtual void DrawFlagGlyph(int x, int y, int code, bool up);
    virtual void DrawTieCurve(const POINT points[3], int thickness, int penStyle);
    virtual void DrawArrowHead(int x1, int y1, int x2, int y2, int size, bool notched);
    virtual void DrawArrow(int x1, int y1, int x2, int y2, bool straight, int size);
    virtual void DrawRotatedText(const char* text, int x, int y, int angle);
    virtual void DrawShape(const RECT& rect, int shape, int width, int penStyle, int corner);
    virtual void DrawGlyphCentered(int x, int y, int code);
    virtual void DrawMappedGlyph(int x, int y, int code);
    virtual int GetMappedGlyphWidth(int code);
    virtual void FillThickRect(int left, int top, int right, int bottom, int width);
    virtual void DrawDot(int x, int y, int diameter, int yOffset, bool filled);

protected:
    // Reads the device context's pen, lets change alter it, and rebuilds the artist's pen only
    // when the description differs (always when force is set).
    void ChangePen(const LOGPEN& wanted, bool force = false);
    LOGPEN CurrentPen() const;
    // The device-unit text drawing shared by the screen and printing artists.
    void TextOutAligned(int x, int y, const char* text, UINT align);
    void DrawGlyphDirect(int x, int y, int character);
    // Draws with the off-screen buffer in drag feedback; false when it could not be started.
    bool DrawThroughOffscreen(const RECT& rect, int x, int y, const char* text, int count,
                              UINT align, bool inverting);
    int CurrentFaceIsMusic() const;
    void DrawArrowHeadPoints(int x1, int y1, int x2, int y2, int size, bool notched);

    int m_zoom = 100;
    COLORREF m_bkColors[kBkColorStackSize] = {};
    int m_bkColorCount = 0;
    int m_colors[kColorStackSize] = {};
    int m_colorCount = 0;
    TFontSpec m_fonts[kFontStackSize] = {};
    int m_fontCount = 0;
    RECT m_clips[kClipStackSize] = {};
    int m_clipCount = 0;
    int m_color = kColorBlack;
    COLORREF m_colorTable[kColorCount] = {};
    bool m_fontReselect = false;
    int m_headWidth = 0;
    int m_stemUnits = 1;
    int m_halfSpaceRounding = 0;
    RECT m_frameRect{};
    TFontSpec m_font{-1, 9, 0, 0};
    std::unique_ptr<CPen> m_pen;
    CPen* m_originalPen = nullptr;
    CFont* m_originalFont = nullptr;
};
