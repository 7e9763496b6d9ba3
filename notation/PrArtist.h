#pragma once
// CPrArtist: the artist of one printed page. Pages are laid out at 72 units per inch; the
// printing artist turns every coordinate and length it is given into printer dots before the
// screen artist's drawing happens, and every measure it returns back into page units. Note heads,
// stems, beams, ledger lines and dots are placed in dots with the printer's own glyph widths.
// The stored font choice holds its size in dots.
#include "notation/Artist.h"

class CPrArtist : public CArtist
{
public:
    CPrArtist();

    void SetResolution(int dpiX, int dpiY);
    int GetResolutionX() const { return m_resX; }
    int GetResolutionY() const { return m_resY; }

    int ScaleX(int n) const;
    int ScaleY(int n) const;
    int UnscaleX(int n) const;
    int UnscaleY(int n) const;
    RECT ScaleRect(const RECT& rect) const;
    RECT UnscaleRect(const RECT& rect) const;
    POINT ScalePoint(const POINT& point) const;
    POINT UnscalePoint(const POINT& point) const;

    // The width of a music character through the font map, in dots.
    int GetMappedGlyphWidthDots(int code);
    // DrawMappedGlyph in dots.
    void DrawMappedGlyphDots(int x, int y, int code);
    void SetLineWidthKeep(int width);
    int GetLastLineWidth() const { return m_lastWidth; }

    // converting operations
    void DrawCharAt(int x, int y, int character) override;
    void DrawGlyph(int x, int y, int character) override;
    void DrawText(int x, int y, const char* text) override;
    void DrawTextCentered(int x, int y, const char* text) override;
    void DrawTextRight(int x, int y, const char* text) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void DrawArc(const RECT& rect, int x1, int y1, int x2, int y2) override;
    void DrawStyledLine(int x1, int y1, int x2, int y2, int style) override;
    void DrawRect(const RECT& rect) override;
    void DrawEllipse(const RECT& rect) override;
    void FillEllipse(const RECT& rect, bool black) override;
    void EraseRect(const RECT& rect) override;
    void FillRectIndex(const RECT& rect, int index) override;
    void FillRect(const RECT& rect) override;
    void ReservedRectHook(const RECT& rect, int a, int b) override;
    void DrawRectOutline(const RECT& rect) override;
    void DrawRoundRect(const RECT& rect, int cornerWidth, int cornerHeight) override;
    void DrawCircle(const RECT& rect) override;
    void SetClipRect(const RECT& rect) override;
    void SetWindowOrg(int x, int y) override;
    void SetFont(int index, int size, int style) override;
    void SetLineWidth(int width) override;
    void DrawBarline(int x, int top, int bottom, int type, int alignment) override;
    void DrawCurve(const POINT points[4], int thickness, bool thick, int penStyle) override;
    void DrawArrowHead(int x1, int y1, int x2, int y2, int size, bool notched) override;
    void DrawRotatedText(const char* text, int x, int y, int angle) override;
    void DrawShape(const RECT& rect, int shape, int width, int penStyle, int corner) override;
    void FillThickRect(int left, int top, int right, int bottom, int width) override;
    // measures back in page units
    void GetClipBox(RECT& rect) override;
    int GetCharWidth(int character) override;
    SIZE GetTextExtent(const char* text) override;
    void GetFontMetrics(TFontMetrics& metrics) override;
    void GetFont(TFontSpec& spec) override;
    void GetCurrentPosition(POINT& point) override;
    int GetPenWidth() override;
    // music in dots
    int GetNoteMetrics(int& headWidth, int& stemUnits, int stemWidth, int size) override;
    void DrawGlyphRight(int x, int y, int code) override;
    void DrawBeam(int x1, int a, int x2, int b, int visibleLeft, int y1, int visibleRight, int y2,
                  int thickness, bool startUp, bool endUp) override;
    void DrawHeadGlyph(int x, int y, int code, int placement) override;
    void DrawDotGlyph(int x, int y) override;
    void DrawGlyphInColumn(int x, int y, int code, bool align) override;
    void DrawLedgerLines(int x, int y, int step, int spacing, int headWidth) override;
    void DrawStem(int x, int y1, int y2, bool up) override;
    void DrawFlagGlyph(int x, int y, int code, bool up) override;
    void DrawGlyphCentered(int x, int y, int code) override;
    void DrawDot(int x, int y, int diameter, int yOffset, bool filled) override;

    // its own operations
    virtual void ReservedHookC();
    virtual void ReservedHookD();
    // A line in printer dots, unconverted.
    virtual void DrawDeviceLine(int x1, int y1, int x2, int y2);
    virtual void ReservedHookE();

private:
    // half of the converted half-space rounding, added to y of glyphs on odd half-spaces
    int RoundingDots() const;
    // The width in dots of the stem's pen, and the dot column where the stem that DrawStem
    // draws from x begins (up stems stand at the right of the head, by the head's width in dots).
    int StemPenDots() const;
    int StemLeftDots(int x, bool up) const;

    int m_resX = 72;
    int m_resY = 72;
    int m_lastWidth = 20;
};
