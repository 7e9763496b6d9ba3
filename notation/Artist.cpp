/*
 * Draws text, glyphs, lines and shapes on the device context held in gCurrentDC, and draws nothing
 * while that is null. Musical symbols pass through the font map, which may change font, character
 * and offset, then reach DrawGlyph and finally TextOutAligned, or an offscreen buffer during drag
 * feedback. Pen changes all go through ChangePen, which owns the selected pen and remembers the
 * one it displaced, while SetFont skips requests that match the cached m_font. Callers therefore
 * have to reset or swap the drawing state when the context changes. Line widths are given in
 * twentieths of a drawing unit, and the width helpers leave the pen at 20, one unit.
 */
#include "notation/Artist.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/Geometry.h"
#include "notation/Background.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/FontList.h"
#include "notation/FontMapEntry.h"
#include "notation/Offscreen.h"
#include "platform/MulDiv.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Rgn.h"
#include "platform/gdi/SysColor.h"

namespace {

constexpr COLORREF kSilver = 0xC0C0C0;
constexpr int kMixInvert = R2_NOT;  // 6
constexpr int kMixWhite = R2_WHITE; // 16

// Both width members count: SetLineWidth keeps whole units in x and the exact width in y, so two
// pens that differ only in y must not be taken for the same pen.
bool SamePen(const LOGPEN& a, const LOGPEN& b)
{
    return a.lopnStyle == b.lopnStyle && a.lopnWidth.x == b.lopnWidth.x &&
           a.lopnWidth.y == b.lopnWidth.y && a.lopnColor == b.lopnColor;
}

RECT Normalized(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// The stock objects of a shape drawn with a fixed pen and brush, put back afterwards.
class CSelectScope
{
public:
    // A negative stock number leaves that slot of the context alone, and the destructor then has
    // nothing to put back for it.
    CSelectScope(CDC* dc, int penStock, int brushStock) : m_dc(dc)
    {
        if (penStock >= 0)
            m_pen = dc->SelectStockObject(penStock);
        if (brushStock >= 0)
            m_brush = dc->SelectStockObject(brushStock);
    }
    CSelectScope(CDC* dc, CPen* pen, CBrush* brush) : m_dc(dc)
    {
        if (pen)
            m_pen = dc->SelectObject(pen);
        if (brush)
            m_brush = dc->SelectObject(brush);
    }
    // Puts back only what the constructor replaced. Nested scopes unwind in reverse order, so each
    // one finds the context as it left it.
    ~CSelectScope()
    {
        if (m_pen)
            m_dc->SelectGdiObject(m_pen);
        if (m_brush)
            m_dc->SelectGdiObject(m_brush);
    }

private:
    CDC* m_dc;
    CGdiObject* m_pen = nullptr;
    CGdiObject* m_brush = nullptr;
};

} // namespace

CArtist::CArtist()
{
    LoadColors();
}

CArtist::~CArtist()
{
    if (m_pen && gCurrentDC && gCurrentDC->GetCurrentPen() == m_pen.get()) {
        if (m_originalPen)
            gCurrentDC->SelectObject(m_originalPen);
        else
            gCurrentDC->SelectStockObject(BLACK_PEN);
    }
}

// ---- plain members

void CArtist::LoadColors()
{
    // The values are COLORREFs, with red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    // The position in the list is the colour index used throughout the class.
    const COLORREF fixed[kColorCount] = {0xFFFFFF, 0x000000, 0x0000FF, 0x008000, 0xFF0000, 0x0080FF,
                                         0xC0C0C0, 0x808080, 0,        0x800000, 0,        0,
                                         0,        0,        0,        0,        0,        0,
                                         0x000080, 0x808000, 0xFF0000, 0xF0F0F0};
    std::copy(std::begin(fixed), std::end(fixed), m_colorTable);
    // System colours are copied here rather than looked up at drawing time, so a change of the
    // system scheme shows only after LoadColors runs again.
    m_colorTable[kColorGrayText] = GetSysColor(COLOR_GRAYTEXT);
    m_colorTable[kColorHighlight] = GetSysColor(COLOR_HIGHLIGHT);
    m_colorTable[kColorHighlightText] = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_colorTable[kColorButtonFace] = GetSysColor(COLOR_BTNFACE);
    m_colorTable[kColorButtonText] = GetSysColor(COLOR_BTNTEXT);
    m_colorTable[kColorButtonHighlight] = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_colorTable[kColorButtonShadow] = GetSysColor(COLOR_BTNSHADOW);
    m_colorTable[kColorWindowText] = GetSysColor(COLOR_WINDOWTEXT);
    m_colorTable[kColorWindow] = GetSysColor(COLOR_WINDOW);
}

// An index outside the table yields 0, which is black, instead of reading past the array.
COLORREF CArtist::GetColorValue(int index) const
{
    return index >= 0 && index < kColorCount ? m_colorTable[index] : 0;
}

// Keep nesting within kBkColorStackSize: a push on a full stack stores nothing, yet its matching
// pop still takes an entry. Without a context white is stored, so that pushes and pops stay
// paired.
void CArtist::PushBkColor()
{
    if (m_bkColorCount >= kBkColorStackSize)
        return;
    m_bkColors[m_bkColorCount++] = gCurrentDC ? gCurrentDC->GetBkColor() : 0xFFFFFF;
}

void CArtist::PopBkColor()
{
    if (m_bkColorCount <= 0)
        return;
    --m_bkColorCount;
    if (gCurrentDC)
        gCurrentDC->SetBkColor(m_bkColors[m_bkColorCount]);
}

void CArtist::PushColor()
{
    if (m_colorCount >= kColorStackSize)
        return;
    m_colors[m_colorCount++] = m_color;
}

void CArtist::PopColor()
{
    if (m_colorCount <= 0)
        return;
    // Going through SetColor brings the text colour and the pen colour back together with the
    // index, which a plain assignment to m_color would not do.
    SetColor(m_colors[--m_colorCount]);
}

void CArtist::PushClip()
{
    if (m_clipCount >= kClipStackSize)
        return;
    RECT box{};
    if (gCurrentDC)
        gCurrentDC->GetClipBox(&box);
    m_clips[m_clipCount++] = box;
}

void CArtist::PopClip()
{
    if (m_clipCount <= 0)
        return;
    --m_clipCount;
    if (gCurrentDC)
        gCurrentDC->SelectClipRgn(nullptr);
}

// Leaves the font switched, to the entry's font or to the default map font, at the same size with
// style 0. Callers have to restore it themselves, as DrawHeadGlyph and DrawGlyphLine do. A null
// result means that the code is to be drawn unchanged; for a code outside 0 to 255, or with no
// map, the font is not touched either.
const TFontMapEntry* CArtist::GetMappedGlyph(int code)
{
    if (!gFontMap || code < 0 || code > 255)
        return nullptr;
    TFontSpec current;
    GetFont(current);
    const TFontMapEntry* entry = &gFontMap->entries[code];
    if (entry->enabled) {
        SetFont(entry->font, current.size, 0);
        return entry;
    }
    SetFont(gMapDefaultFont.font, current.size, 0);
    return nullptr;
}

void CArtist::DrawHandle(int x, int y, bool filled)
{
    if (gPrinting)
        return;
    // The half size follows the zoom, so a handle grows with the picture: at 100 percent it is 2,
    // giving a square from x - 2 to x + 2.
    int h = Zoom(2);
    RECT square{x - h, y - h, x + h, y + h};
    if (!gNoHandleErase)
        EraseRect(square);
    // DrawRect includes its right and bottom edges but a fill leaves them out, hence the + 1 in
    // the filled case. With x = 10 and h = 2 both forms cover columns 8 to 12.
    if (!filled)
        DrawRect(square);
    else
        FillRectIndex(RECT{x - h, y - h, x + h + 1, y + h + 1}, kColorBlack);
}

void CArtist::DrawBevel(const RECT& rect, bool sunken)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    COLORREF light = m_colorTable[kColorButtonHighlight];
    COLORREF dark = m_colorTable[kColorButtonShadow];
    // A sunken bevel is the raised one with its two colours swapped. The bottom and right strips
    // are filled last, so the top right and bottom left corners take their colour.
    COLORREF topLeft = sunken ? dark : light, bottomRight = sunken ? light : dark;
    dc->FillSolidRect(RECT{rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
    dc->FillSolidRect(RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
    dc->FillSolidRect(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
    dc->FillSolidRect(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

void CArtist::DrawControlFrame(const RECT& rect, bool withScrollBar)
{
    constexpr int kEdge = 2;       // a sunken client edge
    constexpr int kScrollBar = 16; // a vertical scroll bar's width
    // The frame lies outside rect with one free unit between them. For rect.left = 10 it starts at
    // 7, the two bevels take columns 7 and 8, and column 9 stays untouched.
    RECT frame{rect.left - 1 - kEdge, rect.top - 1 - kEdge, rect.right + 1 + kEdge,
               rect.bottom + 1 + kEdge};
    if (withScrollBar)
        frame.right += kScrollBar;
    DrawBevel(frame, true);
    DrawBevel(RECT{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1}, true);
}

void CArtist::DrawHeaderCell(const RECT& rect)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    COLORREF light = m_colorTable[kColorButtonHighlight];
    COLORREF dark = m_colorTable[kColorButtonShadow];
    dc->FillSolidRect(RECT{rect.left, rect.top, rect.right, rect.top + 1}, light);
    dc->FillSolidRect(RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, light);
    dc->FillSolidRect(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, dark);
    dc->FillSolidRect(RECT{rect.left, rect.top + 1, rect.right, rect.top + 2}, dark);
    dc->FillSolidRect(RECT{rect.left + 1, rect.top + 1, rect.left + 2, rect.bottom - 1}, dark);
}

void CArtist::DrawToolImage(int x, int y, int bitmapId, int image, int mode)
{
    constexpr int kImageWidth = 16;
    CDC* dc = gCurrentDC;
    CBitmap bitmap;
    if (!dc || !LoadBitmapResource(bitmapId, bitmap))
        return;
    SIZE size = bitmap.GetBitmapDimension();
    // The bitmap is a strip of images 16 pixels wide. Image 2 covers columns 32 to 47 and so needs
    // a bitmap at least 48 wide; an image beyond the strip draws nothing.
    int left = image * kImageWidth;
    if (image < 0 || left + kImageWidth > size.cx)
        return;
    for (int row = 0; row < size.cy; ++row)
        for (int col = 0; col < kImageWidth; ++col) {
            COLORREF c = bitmap.GetPixel(left + col, row);
            // Silver marks the background of the image. Mode 13 leaves those pixels out so that
            // the surface shows through, and other modes paint them in the current button face
            // colour.
            if (c == kSilver) {
                if (mode == 13)
                    continue;
                c = m_colorTable[kColorButtonFace];
            }
            dc->SetPixel(x + col, y + row, c);
        }
}

void CArtist::DrawBitmapResource(int x, int y, int bitmapId, int state)
{
    CDC* dc = gCurrentDC;
    CBitmap bitmap;
    if (!dc || !LoadBitmapResource(bitmapId, bitmap))
        return;
    SIZE size = bitmap.GetBitmapDimension();
    const UINT flags = static_cast<UINT>(state);
    // With none of the three effect flags set the picture is copied whole. The effects below work
    // pixel by pixel, and DSS_DISABLED takes precedence over mono and union.
    if (!(flags & (DSS_UNION | DSS_DISABLED | DSS_MONO))) {
        std::unique_ptr<CDC> memory = dc->CreateCompatibleDC();
        CBitmap* old = memory->SelectObject(&bitmap);
        dc->BitBlt(x, y, size.cx, size.cy, memory.get(), 0, 0, SRCCOPY);
        // The bitmap must leave the memory context before either is destroyed, because a bitmap
        // that is still selected cannot be deleted.
        if (old)
            memory->SelectObject(old);
        return;
    }
    // The picture's ink is every pixel that is not white, as in its one-colour mask.
    auto ink = [&bitmap](int col, int row) {
        return (bitmap.GetPixel(col, row) & 0xFFFFFF) != 0xFFFFFF;
    };
    if (flags & DSS_DISABLED) {
        // Embossed: the ink in the light edge colour one unit down and right, then in the shadow
        // colour in place.
        const COLORREF light = m_colorTable[kColorButtonHighlight];
        const COLORREF shadow = m_colorTable[kColorButtonShadow];
        for (int row = 0; row < size.cy; ++row)
            for (int col = 0; col < size.cx; ++col)
                if (ink(col, row))
                    dc->SetPixel(x + col + 1, y + row + 1, light);
        // This needs a second pass over the whole picture: shadow pixels have to win wherever they
        // overlap a light pixel that a neighbour has put down.
        for (int row = 0; row < size.cy; ++row)
            for (int col = 0; col < size.cx; ++col)
                if (ink(col, row))
                    dc->SetPixel(x + col, y + row, shadow);
        return;
    }
    // Mono: the ink in the current colour. Union: every other pixel, in a checkerboard, is left
    // to the background.
    const bool mono = flags & DSS_MONO;
    const bool dithered = flags & DSS_UNION;
    // Falls back to entry 1, black, when m_color is not a valid index, so the table is never read
    // out of range.
    const COLORREF color = m_colorTable[m_color >= 0 && m_color < kColorCount ? m_color : 1];
    for (int row = 0; row < size.cy; ++row)
        for (int col = 0; col < size.cx; ++col) {
            // Parity is taken from the destination, not from the bitmap, so pictures drawn side by
            // side share one checkerboard. At x = 10, y = 20 the first pixel has sum 30 and is
            // drawn, and the next has 31 and is skipped.
            if (dithered && ((x + col + y + row) & 1))
                continue;
            if (mono) {
                if (ink(col, row))
                    dc->SetPixel(x + col, y + row, color);
            } else {
                dc->SetPixel(x + col, y + row, bitmap.GetPixel(col, row));
            }
        }
}

void CArtist::DrawSmallMark(int x, int y)
{
    // LineTo leaves out its end point, so with a one-unit pen each line covers x - 1 and x, and
    // the two rows make a 2 by 2 block.
    DrawLine(x - 1, y - 5, x + 1, y - 5);
    DrawLine(x - 1, y - 4, x + 1, y - 4);
}

void CArtist::FillMarkerSquare(int x, int y, bool on, bool selected)
{
    int index =
        selected ? (on ? kColorHighlightText : kColorHighlight) : (on ? kColorBlack : kColorWhite);
    // The right and bottom edges are exclusive, so the + 4 gives a 7 by 7 square centred on x, y.
    FillRectIndex(RECT{x - 3, y - 3, x + 4, y + 4}, index);
}

// Writes the text first, leaving a gap one space plus one unit wide wherever # or b occurs, and
// adds the accidental afterwards from the music font. Each lowercase b counts as a flat, and only
// the last accidental is remembered and drawn.
void CArtist::DrawTextWithAccidentals(int x, int y, const char* text)
{
    if (!text)
        return;
    MoveTo(x, y);
    int gap = 0;
    char accidental = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '#' || *p == 'b') {
            POINT at;
            GetCurrentPosition(at);
            gap = at.x;
            accidental = *p;
            MoveTo(at.x + GetCharWidth(' ') + 1, at.y);
        } else {
            DrawCharAtCurrent(static_cast<unsigned char>(*p));
        }
    }
    if (!accidental)
        return;
    TFontSpec previous;
    GetFont(previous);
    // The accidental has two sizes, chosen by the text size. Text above 11 gets size 24, with the
    // sharp raised 6 units and the flat 3; smaller text gets size 16, raised 4 and 2.
    int size = previous.size > 11 ? 24 : 16;
    SetMusicFont(size);
    if (accidental == '#')
        DrawGlyph(gap, y - size / 4, 33);
    else
        DrawGlyph(gap, y - size / 8, 34);
    SetFont(previous.font, previous.size, previous.style);
}

void CArtist::ScrollArea(const RECT& rect, int dx, int dy, RECT& updateRect)
{
    updateRect = RECT{0, 0, 0, 0};
    if (!gCurrentDC)
        return;
    // Scrolling is both limited to and clipped by rect. The strip laid bare comes back in
    // updateRect and is filled with the background colour, so the caller still has to draw its
    // contents.
    gCurrentDC->ScrollDC(dx, dy, &rect, &rect, nullptr, &updateRect);
    if (!IsRectEmpty(updateRect))
        EraseRect(updateRect);
}

std::string CArtist::FillGlyphString(int length, int code)
{
    // The run is sized by what it needs, never by a fixed buffer.
    std::string run(1, char(code));
    int charWidth = std::max(1, GetCharWidth(code));
    // Adds characters until the run is within half a character of the length. With a width of 10,
    // a length of 34 gives 3 characters, since 30 + 5 >= 34, while 36 gives 4. Even a length of
    // zero yields one, and kMaxGlyphRun bounds the run.
    while (int(run.size()) < kMaxGlyphRun) {
        int width = int(run.size()) * charWidth;
        if (width + charWidth / 2 >= length)
            break;
        run.push_back(char(code));
    }
    return run;
}

// Together with SetDrawingState this lets a caller swap the cached font and the displaced font and
// pen when drawing moves to another context. The artist's own pen, m_pen, is not part of the
// state.
TArtistDrawingState CArtist::GetDrawingState() const
{
    return TArtistDrawingState{m_font, m_originalFont, m_originalPen};
}

void CArtist::SetDrawingState(const TArtistDrawingState& state)
{
    m_font = state.font;
    m_originalFont = state.originalFont;
    m_originalPen = state.originalPen;
}

void CArtist::ResetDrawingState()
{
    // Font -1 matches no valid request, so the next SetFont really selects. The displaced font and
    // pen are forgotten as well, because they belong to the earlier context and must not be
    // selected into a new one.
    m_font = TFontSpec{-1, 9, 0, 0};
    m_originalFont = nullptr;
    m_originalPen = nullptr;
}

// Deletes the pen without touching any context, so it has to be called when the pen is no longer
// selected anywhere.
void CArtist::DropOwnPen()
{
    m_pen.reset();
}

// ---- virtual operations

void CArtist::SetFrameRect(int, const RECT& rect)
{
    m_frameRect = rect;
}

void CArtist::ReservedHookA() {}

void CArtist::PushFont()
{
    if (m_fontCount >= kFontStackSize)
        return;
    GetFont(m_fonts[m_fontCount++]);
}

void CArtist::PopFont()
{
    if (m_fontCount <= 0)
        return;
    const TFontSpec& spec = m_fonts[--m_fontCount];
    // A stored font of -1 means that none had been set at the time of the push, so there is
    // nothing to select again.
    if (spec.font != -1)
        SetFont(spec.font, spec.size, spec.style);
}

void CArtist::SetBkColorIndex(int index)
{
    if (gCurrentDC && index >= 0 && index < kColorCount)
        gCurrentDC->SetBkColor(m_colorTable[index]);
}

void CArtist::SetColor(int index)
{
    if (index < 0 || index >= kColorCount)
        return;
    // The index is stored even without a context, so that PushColor and PopColor keep working.
    // With one, text and pen take the colour together, while the pen keeps its width and style.
    m_color = index;
    if (!gCurrentDC)
        return;
    gCurrentDC->SetTextColor(m_colorTable[index]);
    LOGPEN pen = CurrentPen();
    pen.lopnColor = m_colorTable[index];
    ChangePen(pen);
}

// Changes the text colour alone. Neither m_color nor the pen follows, so the next SetColor or
// PopColor replaces this colour.
void CArtist::SetTextColorIndex(int index)
{
    if (gCurrentDC && index >= 0 && index < kColorCount)
        gCurrentDC->SetTextColor(m_colorTable[index]);
}

void CArtist::TextOutAligned(int x, int y, const char* text, UINT align)
{
    CDC* dc = gCurrentDC;
    if (!dc || !text)
        return;
    // The alignment stays in the context between calls, so it is put back for code that reads it,
    // such as DrawRotatedText.
    UINT old = dc->SetTextAlign(align);
    dc->TextOut(x, y, text, int(std::strlen(text)));
    dc->SetTextAlign(old);
}

// Draws black text into a buffer and lets the buffer put it on the surface, passing 1 for
// inverting and 2 otherwise. A false result means that nothing has been drawn and the caller must
// draw directly.
bool CArtist::DrawThroughOffscreen(const RECT& rect, int x, int y, const char* text, int count,
                                   UINT align, bool inverting)
{
    COffscreen buffer;
    if (!buffer.Begin(rect))
        return false;
    // Read only after Begin succeeds, because from then on gCurrentDC is the buffer's context and
    // no longer the surface's.
    CDC* memory = gCurrentDC;
    memory->SetTextColor(0x000000);
    memory->SetTextAlign(align);
    memory->TextOut(x, y, text, count);
    buffer.End(inverting ? 1 : 2);
    return true;
}

void CArtist::DrawCharAtCurrent(int character)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    char text[2] = {char(character), 0};
    // Drawing by coordinates does not advance the current position, so it is moved here by the
    // width of the character. DrawTextWithAccidentals depends on that step to place the next
    // character.
    if (gDragFeedback) {
        POINT at = dc->GetCurrentPosition();
        CArtist::DrawTextAligned(at.x, at.y, text, kAlignLeft);
        dc->MoveTo(at.x + dc->GetTextExtent(text, 1).cx, at.y);
        return;
    }
    // With TA_UPDATECP, TextOut ignores its coordinates, starts at the current position and moves
    // it past the text.
    UINT old = dc->SetTextAlign(TA_BASELINE | TA_UPDATECP);
    dc->TextOut(0, 0, text, 1);
    dc->SetTextAlign(old);
}

void CArtist::DrawCharAt(int x, int y, int character)
{
    // The class name in front makes this call skip an override in a derived class; the other
    // qualified calls here do the same.
    CArtist::DrawGlyph(x, y, character);
}

void CArtist::DrawGlyphDirect(int x, int y, int character)
{
    char text[2] = {char(character), 0};
    TextOutAligned(x, y, text, TA_BASELINE | TA_LEFT);
}

void CArtist::DrawGlyph(int x, int y, int character)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    if (gDragFeedback) {
        char text[2] = {char(character), 0};
        SIZE extent = dc->GetTextExtent(text, 1);
        // The box reaches one and a half extents to every side of the origin, because music glyphs
        // can extend left of it and far above or below the baseline. An extent of 10 by 20 gives
        // 15 units to each side and 30 up and down.
        int w = extent.cx * 3 / 2, h = extent.cy * 3 / 2;
        RECT rect{x - w, y - h, x + w, y + h};
        if (DrawThroughOffscreen(rect, x, y, text, 1, TA_BASELINE | TA_LEFT,
                                 dc->GetROP2() == kMixInvert))
            return;
    }
    DrawGlyphDirect(x, y, character);
}

void CArtist::DrawTextAtCurrent(const char* text)
{
    CDC* dc = gCurrentDC;
    if (!dc || !text)
        return;
    if (gDragFeedback) {
        POINT at = dc->GetCurrentPosition();
        CArtist::DrawTextAligned(at.x, at.y, text, kAlignLeft);
        dc->MoveTo(at.x + dc->GetTextExtent(text, int(std::strlen(text))).cx, at.y);
        return;
    }
    UINT old = dc->SetTextAlign(TA_BASELINE | TA_UPDATECP);
    dc->TextOut(0, 0, text, int(std::strlen(text)));
    dc->SetTextAlign(old);
}

void CArtist::DrawText(int x, int y, const char* text)
{
    if (gDragFeedback)
        CArtist::DrawTextAligned(x, y, text, kAlignLeft);
    else
        TextOutAligned(x, y, text, TA_BASELINE | TA_LEFT);
}

void CArtist::DrawTextCentered(int x, int y, const char* text)
{
    if (gDragFeedback)
        CArtist::DrawTextAligned(x, y, text, kAlignCenter);
    else
        TextOutAligned(x, y, text, TA_BASELINE | TA_CENTER);
}

void CArtist::DrawTextRight(int x, int y, const char* text)
{
    if (gDragFeedback)
        CArtist::DrawTextAligned(x, y, text, kAlignRight);
    else
        TextOutAligned(x, y, text, TA_BASELINE | TA_RIGHT);
}

void CArtist::DrawNumber(int x, int y, int16_t value)
{
    DrawText(x, y, std::to_string(value).c_str());
}

void CArtist::DrawNumberCentered(int x, int y, int16_t value)
{
    DrawTextCentered(x, y, std::to_string(value).c_str());
}

void CArtist::DrawNumberRight(int x, int y, int16_t value)
{
    DrawTextRight(x, y, std::to_string(value).c_str());
}

void CArtist::DrawTextAligned(int x, int y, const char* text, int flags)
{
    CDC* dc = gCurrentDC;
    if (!dc || !text)
        return;
    // TA_CENTER is 6 and contains the bit of TA_RIGHT, which is 2. The mask thus keeps all three
    // horizontal alignments, and the tests below have to compare the whole value instead of
    // testing one bit.
    UINT align = TA_BASELINE | (UINT(flags) & TA_CENTER);
    int mix = dc->GetROP2();
    // Text output ignores the drawing mode, so the inverting and white modes are carried out
    // through the buffer. Other modes write straight to the surface.
    if (mix == kMixInvert || mix == kMixWhite) {
        int count = int(std::strlen(text));
        SIZE extent = dc->GetTextExtent(text, count);
        int left = x, right = x + extent.cx;
        if ((align & TA_CENTER) == TA_CENTER) {
            left = x - extent.cx / 2;
            right = x + extent.cx / 2;
        } else if ((align & TA_CENTER) == TA_RIGHT) {
            left = x - extent.cx;
            right = x;
        }
        // Two spare units surround the text, and the full height is allowed both above and below
        // the baseline. Right-aligned text of 40 by 12 at 100, 50 gives 58, 36, 102, 64.
        RECT rect{left - 2, y - extent.cy - 2, right + 2, y + extent.cy + 2};
        // Makes the next SetFont select its font even when the request equals m_font, since the
        // context was exchanged for the buffer in between.
        m_fontReselect = true;
        if (DrawThroughOffscreen(rect, x, y, text, count, align, mix == kMixInvert))
            return;
    }
    TextOutAligned(x, y, text, align);
}

void CArtist::MoveTo(int x, int y)
{
    if (gCurrentDC)
        gCurrentDC->MoveTo(x, y);
}

void CArtist::LineTo(int x, int y)
{
    if (gCurrentDC)
        gCurrentDC->LineTo(x, y);
}

void CArtist::DrawArc(const RECT& rect, int x1, int y1, int x2, int y2)
{
    if (gCurrentDC)
        gCurrentDC->Arc(rect, POINT{x1, y1}, POINT{x2, y2});
}

void CArtist::DrawLineWidth(int x1, int y1, int x2, int y2, int width)
{
    SetLineWidth(width);
    DrawLine(x1, y1, x2, y2);
    // The width goes back to one unit, not to what the caller had set before.
    SetLineWidth(20);
}

void CArtist::DrawLine(int x1, int y1, int x2, int y2)
{
    UINT style = CurrentPen().lopnStyle;
    // Dashed and dotted pens are recognised by their style and drawn as separate strokes. A null
    // pen takes the direct path, where it leaves no mark.
    if (style != PS_SOLID && style != PS_NULL) {
        DrawStyledLine(x1, y1, x2, y2, int(style));
        return;
    }
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void CArtist::DrawLine2(int x1, int y1, int x2, int y2)
{
    DrawLine(x1, y1, x2, y2);
}

// Lays dashes along the line, measuring distance from x1 and anchoring the pattern at multiples of
// the period. From x1 = 10 with length 40, one-unit pen and style 1, the period is 14: start is 0
// and moves to 14, stop is 56, and the strokes cover distances 4 to 12, 18 to 26 and 32 to 40.
void CArtist::DrawStyledLine(int x1, int y1, int x2, int y2, int style)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    if (style == 0) {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
        return;
    }
    // The dashes are drawn with a solid pen: the pattern is laid here, not by the device.
    LOGPEN pen = CurrentPen();
    LOGPEN solid = pen;
    solid.lopnStyle = PS_SOLID;
    ChangePen(solid);
    int64_t dx = x2 - x1, dy = y2 - y1;
    int length = int(std::sqrt(double(dx * dx + dy * dy)));
    int w = std::max<int>(1, pen.lopnWidth.x);
    // Lengths grow with the pen so that the gaps stay visible: 8 on and 6 off per unit of width
    // for style 1, and 2 on and 4 off for the others.
    int on = style == 1 ? 8 * w : 2 * w;
    int off = style == 1 ? 6 * w : 4 * w;
    int period = on + off;
    auto floorMod = [](int64_t a, int64_t m) { return ((a % m) + m) % m; };
    int64_t start = x1 - floorMod(x1, period);
    int64_t stop = x1 + length;
    stop += floorMod(-stop, period);
    // The first period's stroke ends at or before x1, so it is skipped.
    if (x1 >= start + on)
        start += period;
    auto pointAt = [&](int64_t d) {
        // A line of zero length has no direction, and the division below would be by zero.
        if (length == 0)
            return POINT{x1, y1};
        return POINT{LONG(x1 + d * dx / length), LONG(y1 + d * dy / length)};
    };
    for (int64_t s = start; s < stop; s += period) {
        int64_t from = std::max<int64_t>(s, x1) - x1;
        int64_t to = std::min<int64_t>(int64_t(x1) + length, s + on) - x1;
        // The last period may begin so near the end, or a stroke so far outside the line, that no
        // part of it remains.
        if (to < from)
            continue;
        POINT a = pointAt(from), b = pointAt(to);
        dc->MoveTo(a.x, a.y);
        dc->LineTo(b.x, b.y);
    }
    // Puts the dashed pen back: DrawLine reads its style again for the next line.
    ChangePen(pen);
}

void CArtist::DrawStyledLine2(int x1, int y1, int x2, int y2, int style)
{
    DrawStyledLine(x1, y1, x2, y2, style);
}

void CArtist::DrawGreyLine(int x1, int y1, int x2, int y2)
{
    PushColor();
    SetColor(kColorGrey);
    DrawLine(x1, y1, x2, y2);
    PopColor();
}

void CArtist::DrawRectWidth(const RECT& rect, int width)
{
    SetLineWidth(width);
    DrawRect(rect);
    SetLineWidth(20);
}

void CArtist::DrawRect(const RECT& rect)
{
    // Rectangle leaves out the right and bottom edges, and the added unit makes them part of the
    // outline. A rect from 0 to 10 therefore has its far edges on 10.
    CArtist::DrawRectOutline(RECT{rect.left, rect.top, rect.right + 1, rect.bottom + 1});
}

void CArtist::DrawSilverRect(const RECT& rect)
{
    PushColor();
    SetColor(kColorSilver);
    DrawRect(rect);
    PopColor();
}

void CArtist::DrawEllipse(const RECT& rect)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    CSelectScope scope(dc, -1, NULL_BRUSH);
    dc->Ellipse(rect);
}

void CArtist::FillEllipse(const RECT& rect, bool black)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    // Pen and brush share one colour, so the outline merges with the filling whatever pen was
    // selected before.
    CSelectScope scope(dc, black ? BLACK_PEN : WHITE_PEN, black ? BLACK_BRUSH : WHITE_BRUSH);
    dc->Ellipse(rect);
}

void CArtist::EraseRect(const RECT& rect)
{
    if (gCurrentDC)
        gCurrentDC->FillSolidRect(rect, gCurrentDC->GetBkColor());
}

void CArtist::FillBackground(const RECT& rect)
{
    if (!gCurrentDC)
        return;
    PushClip();
    SetClipRect(rect);
    gBackground.Draw(gCurrentDC, rect, -1);
    PopClip();
}

void CArtist::FillHighlight(const RECT& rect)
{
    if (gCurrentDC)
        gCurrentDC->FillSolidRect(rect, m_colorTable[kColorHighlight]);
}

void CArtist::FillRectIndex(const RECT& rect, int index)
{
    CDC* dc = gCurrentDC;
    if (!dc || index < 0 || index >= kColorCount)
        return;
    dc->FillSolidRect(rect, m_colorTable[index]);
    // Adds a one-unit line in the pen colour at the top left corner. The pen stays one unit wide
    // afterwards, so callers that need another width must set it again.
    if (gPrinterNeedsDots) {
        LOGPEN pen = CurrentPen();
        pen.lopnWidth = POINT{1, 0};
        ChangePen(pen);
        dc->MoveTo(rect.left, rect.top);
        dc->LineTo(rect.left, rect.top + 1);
    }
}

void CArtist::FillRect(const RECT& rect)
{
    // The filling takes the colour of the pen, not that of the brush or the background.
    if (gCurrentDC)
        gCurrentDC->FillSolidRect(rect, CurrentPen().lopnColor);
}

void CArtist::EraseEllipse(const RECT& rect)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    // Declared before the scopes so that it is destroyed after them; by then the old brush is
    // selected again and this one can be deleted.
    CBrush brush(dc->GetBkColor());
    CSelectScope stock(dc, NULL_PEN, -1);
    CSelectScope fill(dc, nullptr, &brush);
    dc->Ellipse(rect);
}

void CArtist::EraseRoundRect(const RECT& rect, int cornerWidth, int cornerHeight)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    CBrush brush(dc->GetBkColor());
    CSelectScope stock(dc, NULL_PEN, -1);
    CSelectScope fill(dc, nullptr, &brush);
    dc->RoundRect(rect.left, rect.top, rect.right, rect.bottom, cornerWidth, cornerHeight);
}

void CArtist::InvertRect(const RECT& rect)
{
    if (gCurrentDC)
        gCurrentDC->InvertRect(rect);
}

void CArtist::ReservedRectHook(const RECT&, int, int) {}

void CArtist::DrawRectOutline(const RECT& rect)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    CSelectScope scope(dc, -1, NULL_BRUSH);
    dc->Rectangle(rect);
}

void CArtist::DrawRoundRect(const RECT& rect, int cornerWidth, int cornerHeight)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    CSelectScope scope(dc, -1, NULL_BRUSH);
    dc->RoundRect(rect.left, rect.top, rect.right, rect.bottom, cornerWidth, cornerHeight);
}

void CArtist::DrawCircle(const RECT& rect)
{
    CArtist::DrawEllipse(rect);
}

void CArtist::InvertHighlight(const RECT& rect)
{
    if (!gCurrentDC)
        return;
    PushBkColor();
    gCurrentDC->SetBkColor(m_colorTable[kColorHighlight]);
    InvertRect(rect);
    PopBkColor();
}

void CArtist::FillHighlight2(const RECT& rect)
{
    if (!gCurrentDC)
        return;
    PushBkColor();
    // EraseRect fills with the context's background colour, so that colour is exchanged for the
    // duration of the call.
    gCurrentDC->SetBkColor(m_colorTable[kColorHighlight]);
    EraseRect(rect);
    PopBkColor();
}

void CArtist::SetClipRect(const RECT& rect)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    // logical units to device units: the window origin comes off
    POINT org = dc->GetWindowOrg(), view = dc->GetViewportOrg();
    // Swapped edges are put in order first. The conversion shifts but does not scale, so it relies
    // on one logical unit being one device unit: with window origin 100 and viewport origin 5, a
    // left edge of 120 becomes 25.
    RECT r = Normalized(rect);
    CRgn region;
    region.CreateRectRgn(r.left - org.x + view.x, r.top - org.y + view.y, r.right - org.x + view.x,
                         r.bottom - org.y + view.y);
    // GDI copies the region when selecting it, so the local object may go at the end of the
    // method.
    dc->SelectClipRgn(&region);
}

void CArtist::SetWindowOrg(int x, int y)
{
    if (gCurrentDC)
        gCurrentDC->SetWindowOrg(x, y);
}

void CArtist::GetClipBox(RECT& rect)
{
    rect = RECT{0, 0, 0, 0};
    if (gCurrentDC)
        gCurrentDC->GetClipBox(&rect);
}

int CArtist::GetCharWidth(int character)
{
    int width = 0;
    if (gCurrentDC)
        gCurrentDC->GetCharWidth(UINT(character & 0xFF), UINT(character & 0xFF), &width);
    // Never less than 1, because callers use the width as a step and a zero step would not
    // advance.
    return std::max(1, width);
}

SIZE CArtist::GetTextExtent(const char* text)
{
    if (!gCurrentDC || !text)
        return SIZE{0, 0};
    return gCurrentDC->GetTextExtent(text, int(std::strlen(text)));
}

// Measures the notehead and the stem and stores both in members as well. DrawStem and DrawBeam
// read m_stemUnits, so this has to run before them whenever the size or stem width changes. The
// return value is the scaled stem width in twentieths.
int CArtist::GetNoteMetrics(int& headWidth, int& stemUnits, int stemWidth, int size)
{
    TFontSpec current;
    GetFont(current);
    if (size != 0 && size != current.size) {
        SetFontSize(size);
        m_headWidth = GetMappedGlyphWidth(116);
        SetFontSize(current.size);
    } else {
        m_headWidth = GetMappedGlyphWidth(116);
    }
    headWidth = m_headWidth;
    int s = MulDiv(stemWidth, current.size, 24);
    // Rounds up from 14 twentieths: 33 gives one unit, 34 gives two, and thin stems still get one.
    // SetLineWidth uses the same rule, so stem geometry and pen agree.
    m_stemUnits = std::max(1, (s + 6) / 20);
    stemUnits = m_stemUnits;
    return s;
}

void CArtist::GetFontMetrics(TFontMetrics& metrics)
{
    metrics = TFontMetrics{0, 0, 0, 0};
    TEXTMETRIC tm{};
    // Without metrics the result stays all zero. The check on tmHeight also guards the divisions
    // below.
    if (!gCurrentDC || !gCurrentDC->GetTextMetrics(&tm) || tm.tmHeight <= 0)
        return;
    int size = m_font.size;
    // Converts from the height of the device font to the nominal size. At size 12 and a height of
    // 16, a descent of 4 becomes 3. The result is meaningful only while m_font describes the
    // selected font.
    metrics.ascent = int16_t(MulDiv(size, tm.tmAscent + tm.tmInternalLeading, tm.tmHeight));
    metrics.descent = int16_t(MulDiv(size, tm.tmDescent, tm.tmHeight));
    metrics.width = int16_t(MulDiv(size, tm.tmMaxCharWidth, tm.tmHeight));
    metrics.leading = int16_t(MulDiv(size, tm.tmExternalLeading, tm.tmHeight));
}

void CArtist::GetGlyphMetrics(TFontMetrics& metrics, int character)
{
    GetFontMetrics(metrics);
    metrics.width = int16_t(GetCharWidth(character));
    // The test for a font of 0 or more keeps an unset font, -1, from being taken for an equally
    // unset music font. Music characters above 143 get half the ascent, or a quarter in the two
    // digit-long ranges, and no descent.
    if (m_font.font >= 0 && m_font.font == gMusicFont.font && character > 143) {
        bool quarter =
            (character >= 220 && character <= 229) || (character >= 240 && character <= 249);
        metrics.ascent = int16_t(metrics.ascent / (quarter ? 4 : 2));
        metrics.descent = 0;
    }
}

void CArtist::SetFontFace(int index)
{
    TFontSpec current;
    GetFont(current);
    SetFont(index, current.size, current.style);
}

void CArtist::SetFontSizePercent(int size, int percent)
{
    SetFontSize(MulDiv(size, percent, 100));
}

void CArtist::SetFontSize(int size)
{
    TFontSpec current;
    GetFont(current);
    SetFont(current.font, size, current.style);
}

void CArtist::SetFontStyle(int style)
{
    TFontSpec current;
    GetFont(current);
    SetFont(current.font, current.size, style);
}

void CArtist::SetBackgroundMode(int mode)
{
    if (!gCurrentDC)
        return;
    if (mode == 13)
        gCurrentDC->SetBkMode(TRANSPARENT);
    else if (mode == 2)
        gCurrentDC->SetBkMode(OPAQUE);
}

void CArtist::GetFont(TFontSpec& spec)
{
    spec = m_font;
}

void CArtist::SetFont(int index, int size, int style)
{
    // Selecting fonts is skipped when nothing changes. Drag feedback and m_fontReselect bypass the
    // shortcut, because the selected font may then differ from what m_font says.
    if (!gDragFeedback && !m_fontReselect && index == m_font.font && size == m_font.size &&
        style == m_font.style)
        return;
    m_fontReselect = false;
    if (gFontList)
        gFontList->SelectFont(gCurrentDC, m_originalFont, index, size, style, 0);
    m_font = TFontSpec{int16_t(index), int16_t(size), uint8_t(style), 0};
}

void CArtist::SetFontSpec(const TFontSpec& spec)
{
    SetFont(spec.font, spec.size, spec.style);
}

void CArtist::SetFontSpecZoomed(const TFontSpec& spec)
{
    SetFont(spec.font, Zoom(spec.size), spec.style);
}

// A percentage of 0 means unscaled. The arguments come in the opposite order to those of
// SetFontSizePercent.
void CArtist::SetFontSizeScaled(int percent, int size)
{
    SetFontSize(MulDiv(size, percent == 0 ? 100 : percent, 100));
}

void CArtist::SetMusicFont(int size)
{
    SetFont(gMusicFont.font, size, 0);
}

void CArtist::SetUIFont()
{
    SetFontSpec(gUIFont);
}

void CArtist::SetUIFont2()
{
    SetFontSpec(gUIFont2);
}

void CArtist::GetCurrentPosition(POINT& point)
{
    point = gCurrentDC ? gCurrentDC->GetCurrentPosition() : POINT{0, 0};
}

int CArtist::GetPenWidth()
{
    return std::max<int>(1, CurrentPen().lopnWidth.x);
}

void CArtist::SetDrawMode(int rop2)
{
    if (gCurrentDC)
        gCurrentDC->SetROP2(rop2);
}

LOGPEN CArtist::CurrentPen() const
{
    if (!gCurrentDC)
        return LOGPEN{PS_SOLID, {1, 0}, 0};
    return gCurrentDC->GetCurrentLogPen();
}

void CArtist::ChangePen(const LOGPEN& wanted, bool force)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    if (!force && SamePen(CurrentPen(), wanted))
        return;
    // Puts the original pen back first. The artist's previous pen thereby leaves the context, and
    // the next SelectObject returns the original again.
    if (m_originalPen)
        dc->SelectObject(m_originalPen);
    auto pen = std::make_unique<CPen>();
    if (!pen->CreatePenIndirect(wanted))
        return; // drawing never fails visibly: the previous pen stays
    CPen* replaced = dc->SelectObject(pen.get());
    // the artist's own previous pen is about to go: it is never recorded as the original
    if (replaced != m_pen.get())
        m_originalPen = replaced;
    // This assignment deletes the previous own pen, which is possible only because it is no longer
    // selected.
    m_pen = std::move(pen);
}

void CArtist::ResetPen()
{
    if (!gCurrentDC)
        return;
    gCurrentDC->SetROP2(R2_COPYPEN);
    // Forced, so a fresh pen is made even when the selected one already looks like it.
    ChangePen(LOGPEN{PS_SOLID, {1, 0}, 0}, true);
}

void CArtist::ReservedHookB() {}

void CArtist::SetGreyPen()
{
    LOGPEN pen = CurrentPen();
    pen.lopnColor = kSilver;
    ChangePen(pen);
}

void CArtist::SetBlackPen()
{
    LOGPEN pen = CurrentPen();
    pen.lopnColor = 0;
    ChangePen(pen);
}

void CArtist::SetPenStyle(int style, int)
{
    LOGPEN pen = CurrentPen();
    // The numbers match those of DrawStyledLine: 1 is dashed, 2 is dotted and any other value is
    // solid.
    pen.lopnStyle = style == 1 ? PS_DASH : style == 2 ? PS_DOT : PS_SOLID;
    ChangePen(pen);
}

void CArtist::SetLineWidth(int width)
{
    LOGPEN pen = CurrentPen();
    // The whole units every surface can draw, and the exact width for the antialiased ones (none
    // when it is the whole units).
    const int units = std::max(1, (width + 6) / 20);
    // Width 40 gives two units and a zero exact part, 30 gives one unit with 30 kept, and 34 gives
    // two units with 34 kept. Negative widths fall back to one unit and zero.
    pen.lopnWidth = POINT{units, width == 20 * units ? 0 : std::max(0, width)};
    ChangePen(pen);
}

int CArtist::Zoom(int length)
{
    return MulDiv(length, m_zoom, 100);
}

int CArtist::GetZoom()
{
    return m_zoom;
}

void CArtist::SetZoom(int percent)
{
    m_zoom = percent;
}

// ---- music operations

void CArtist::DrawGlyphRight(int x, int y, int code)
{
    // The shift follows the font size: nothing up to 36, one unit from 37 and two from 85.
    if (m_halfSpaceRounding == 1)
        y += (m_font.size + 11) / 48;
    DrawMappedGlyph(x - GetMappedGlyphWidth(code), y, code);
}

void CArtist::DrawBarline(int x, int top, int bottom, int type, int alignment)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    SetLineWidth(gBarlineWidth);
    int w = std::max<int>(1, CurrentPen().lopnWidth.x);
    bottom += w / 2;
    // On screen and in the preview, lines of at most one unit are drawn with the pen. In all other
    // cases the line is a filled bar of w units.
    bool thin = (gPrintPreview || !gPrinting) && gBarlineWidth <= 20;
    // The thick bar is as wide as character 188, so it scales with the font, and the gap is half
    // of that, rounded up.
    int thick = CArtist::GetCharWidth(188);
    int gap = (thick + 1) / 2;
    auto bar = [&](int left, int right) {
        CArtist::FillRectIndex(RECT{left, top, right, bottom}, kColorBlack);
    };
    auto thinLine = [&](int at) {
        if (thin) {
            dc->MoveTo(at, top);
            dc->LineTo(at, bottom);
        } else {
            bar(at, at + w);
        }
    };
    // For type 0 alignment 1 centres the line on x and 2 makes it end there; otherwise it starts
    // at x. Types 2 and 7 build to the right, thick bar first, while 3 and 4 build to the left and
    // end at x.
    switch (type) {
    case 0:
        if (alignment == 1)
            x -= (w + 1) / 2;
        else if (alignment == 2)
            x -= w;
        thinLine(x);
        break;
    case 8:
        if (alignment == 2)
            bar(x - thick, x);
        else
            bar(x, x + thick);
        break;
    case 1: {
        // With alignment 2 the second line ends at x. For x = 100, w = 1 and a gap of 3, the lines
        // stand at 95 and 99.
        int first = alignment == 2 ? x - (gap + 2 * w) : x;
        thinLine(first);
        thinLine(first + w + gap);
        break;
    }
    case 2:
    case 7:
        bar(x, x + thick);
        thinLine(x + thick + gap);
        break;
    case 3:
    case 4:
        bar(x - thick, x);
        // With x = 100, a thick bar of 5, a gap of 3 and w = 1, the bar fills 95 to 99 and the
        // thin line stands at 91, leaving 92 to 94 free.
        thinLine(x - thick - gap - w);
        break;
    default:
        break;
    }
    SetLineWidth(20);
}

void CArtist::DrawBeam(int x1, int, int x2, int, int visibleLeft, int y1, int visibleRight, int y2,
                       int thickness, bool startUp, bool)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    // Taken from the pen as the caller left it, so it has to be read before SetLineWidth below
    // changes the width.
    int h = std::max<int>(1, CurrentPen().lopnWidth.x) / 2;
    bool clip = visibleLeft != x1 || visibleRight != x2;
    if (clip) {
        PushClip();
        // Only the horizontal range is meant to be cut. The 1000 units above and below leave room
        // for the beam's slope and thickness.
        SetClipRect(RECT{visibleLeft, y1 - 1000, visibleRight + h, y2 + 1000});
    }
    if (startUp) {
        y1 += h;
        y2 += h;
    }
    // One filled band over the rows y..y + thickness - 1 from column x1 to the end stem's
    // middle column: drawn row by row, the antialiased edges of the rows would leave light
    // bands across a sloped beam.
    const int endX = x2 + (m_stemUnits + 1) / 2 + 1;
    SetLineWidth(20);
    const POINT band[4] = {{x1, y1}, {endX, y2}, {endX, y2 + thickness}, {x1, y1 + thickness}};
    // The brush lives only while the saved state is in force.
    const int saved = thickness > 0 ? dc->SaveDC() : 0;
    if (saved) {
        CBrush brush(CurrentPen().lopnColor);
        dc->SelectStockObject(NULL_PEN);
        dc->SelectObject(&brush);
        dc->SetPolyFillMode(ALTERNATE);
        dc->Polygon(band, 4);
        dc->RestoreDC(saved);
    }
    if (clip)
        PopClip();
}

void CArtist::DrawHeadGlyph(int x, int y, int code, int placement)
{
    TFontSpec before;
    GetFont(before);
    const TFontMapEntry* entry = GetMappedGlyph(code);
    TFontSpec now;
    GetFont(now);
    int s = now.size;
    if (entry) {
        // Offsets are in 96ths of the font size, and for positive offsets a fraction of three
        // quarters or more rounds up: at size 24 an offset of 3 gives 1 and an offset of 2 gives
        // 0. A positive dy moves the glyph up.
        if (entry->dx != 0)
            x += (s * entry->dx + 24) / 96;
        if (entry->dy != 0)
            y -= (s * entry->dy + 24) / 96;
        code = entry->glyph;
    }
    int width = GetCharWidth(code);
    // Placement 0 ends the glyph gStemPixels right of x, 2 ends it at the right edge of the head
    // column, and 3 starts it where the stem on the right begins. Other values leave x alone.
    if (placement == 0)
        x += gStemPixels - width;
    else if (placement == 2)
        x += gHeadWidth - width;
    else if (placement == 3)
        x += gHeadWidth - gStemPixels;
    if (m_halfSpaceRounding == 1)
        y += (s + 11) / 48;
    DrawGlyph(x, y, code);
    // GetMappedGlyph has switched the font, so the face goes back here, unless no font had been
    // set before.
    if (now.font != before.font && before.font != -1)
        SetFontFace(before.font);
}

void CArtist::DrawDotGlyph(int x, int y)
{
    DrawMappedGlyph(x, y + (m_halfSpaceRounding != 0 ? 1 : 0), 199);
}

void CArtist::DrawBrace(const RECT& rect)
{
    // Each half of the brace is one glyph, set at a quarter of the height. For 0 to 102, q is 25
    // and the middle 51, so the glyphs sit at 26 and 76. The font size stays at q afterwards.
    int q = (rect.bottom - rect.top + 1) / 4;
    SetFontSize(q);
    int m = rect.top + 2 * q + (4 * q < rect.bottom - rect.top ? 1 : 0);
    DrawMappedGlyph(rect.left, m - q, 62);
    DrawMappedGlyph(rect.left, m + q, 63);
}

void CArtist::DrawWavyLine(int x1, int y1, int x2, int y2, bool asGlyphs)
{
    if (asGlyphs && x1 == x2) {
        int w = std::max(1, GetMappedGlyphWidth(162));
        int y = y1;
        // Steps before drawing, so the first glyph sits one step below y1. With a step of 8 from 0
        // to 20 the glyphs sit at 8, 16 and 24. The loop count bounds very long lines.
        for (int n = 0; n < kMaxGlyphRun; ++n) {
            y += w;
            DrawMappedGlyph(x1, y, 172);
            if (y > y2)
                break;
        }
        return;
    }
    if (asGlyphs && y1 == y2) {
        int w = std::max(1, GetMappedGlyphWidth(162));
        int x = x1;
        for (int n = 0; n < kMaxGlyphRun; ++n) {
            DrawMappedGlyph(x, y1, 162);
            x += w;
            if (x >= x2)
                break;
        }
        return;
    }
    DrawLineWidth(x1, y1, x2, y2, Zoom(gLineGlyphWidth));
}

void CArtist::DrawGlyphInColumn(int x, int y, int code, bool align)
{
    // Shifts the glyph by the difference between the column width and the current width of
    // character 116, so that smaller symbols line up at the right edge of the column.
    if (align)
        x += gHeadWidth - GetMappedGlyphWidth(116);
    DrawMappedGlyph(x, y, code);
}

void CArtist::DrawGlyphLine(int x1, int y1, int x2, int y2, int code)
{
    if (code == 0) {
        DrawLineWidth(x1, y1, x2, y2, Zoom(gLineGlyphWidth));
        return;
    }
    int angle = GetAngle(x1, y1, x2, y2);
    if (angle < 0)
        angle += 360;
    // Also leaves the mapped font selected, which the width measurement in FillGlyphString and the
    // drawing both need. That is why each use is enclosed in PushFont and PopFont.
    auto mappedCode = [&] {
        const TFontMapEntry* entry = GetMappedGlyph(code);
        return entry ? int(entry->glyph) : code;
    };
    if (angle == 0 || angle == 180) {
        PushFont();
        int ch = mappedCode();
        std::string run = FillGlyphString(std::abs(x2 - x1), ch);
        // A line to the left is written as right-aligned text ending at x1, so its glyphs stay
        // upright instead of being turned by 180 degrees.
        if (x1 < x2)
            DrawText(x1, y1, run.c_str());
        else
            DrawTextRight(x1, y1, run.c_str());
        PopFont();
        return;
    }
    if (code == 162 && (angle == 90 || angle == 270)) {
        int w = std::max(1, GetMappedGlyphWidth(162));
        int y = y1;
        for (int n = 0; n < kMaxGlyphRun; ++n) {
            // Downwards the step comes before the glyph, upwards after it, so both directions fill
            // the same span. With a step of 8, going from 0 to 16 or from 16 to 0 puts glyphs at 8
            // and 16.
            if (y1 < y2) {
                y += w;
                DrawMappedGlyph(x1, y, 172);
                if (y >= y2)
                    break;
            } else {
                DrawMappedGlyph(x1, y, 172);
                y -= w;
                if (y <= y2)
                    break;
            }
        }
        return;
    }
    PushFont();
    int ch = mappedCode();
    std::string run = FillGlyphString(GetDistance(x1, y1, x2, y2), ch);
    DrawRotatedText(run.c_str(), x1, y1, angle);
    // DrawRotatedText has set m_fontReselect, so this really selects the upright font even when
    // its values equal m_font.
    PopFont();
}

void CArtist::DrawStaffLines(int left, int y, int right, int lineMask, int spacing, int width)
{
    SetLineWidth(width);
    int w = GetPenWidth();
    for (int i = 0; i < 16; ++i) {
        if (!(lineMask & (1 << i)))
            continue;
        // Bit 8 is the line at y, lower bits lie below it and higher ones above. With y = 100 and
        // a spacing of 8, bit 4 is drawn at 132 and bit 0 at 164.
        int lineY = y + 8 * spacing - i * spacing;
        // Both ends are drawn in by half the pen width, because a wide pen extends past its end
        // points.
        DrawLine(left + (w + 1) / 2, lineY, right - (w + 1) / 2, lineY);
    }
    SetLineWidth(20);
}

void CArtist::DrawLedgerLines(int x, int y, int step, int spacing, int headWidth)
{
    SetLineWidth(gLedgerWidth);
    if (!gPrinting)
        headWidth -= gStemPixels;
    // The line reaches about a third of the head width past each side. A width of 9 gives 3, so it
    // runs from x - 3 to x + 12.
    int f = (headWidth + 1) / 3;
    int left = x - f, right = x + headWidth + f;
    // Steps count half spaces from y, and the first ledger line lies three spaces away. Step 6 or
    // 7 draws one line, 8 draws two, and values between -5 and 5 draw none.
    if (step >= 6) {
        y -= 3 * spacing;
        for (; step >= 6; step -= 2, y -= spacing)
            DrawLine(left, y, right, y);
    } else {
        y += 3 * spacing;
        for (; step <= -6; step += 2, y += spacing)
            DrawLine(left, y, right, y);
    }
    SetLineWidth(20);
}

void CArtist::DrawCurve(const POINT points[4], int thickness, bool thick, int penStyle)
{
    CDC* dc = gCurrentDC;
    if (!dc || !points)
        return;
    SetPenStyle(penStyle);
    LOGPEN pen = CurrentPen();
    pen.lopnWidth = POINT{1, 0};
    ChangePen(pen);
    POINT p[4] = {points[0], points[1], points[2], points[3]};
    dc->PolyBezier(p, 4);
    if (thick) {
        // Thickness comes from repeating the one-unit curve with its two middle points one unit
        // lower each time. The end points stay fixed, so the curve tapers; a thickness of 60 adds
        // three copies.
        int extra = std::min(thickness / 20, 10000);
        for (int k = 1; k <= extra; ++k) {
            p[1].y = points[1].y + k;
            p[2].y = points[2].y + k;
            dc->PolyBezier(p, 4);
        }
    }
    SetLineWidth(20);
    SetPenStyle(0);
}

void CArtist::DrawStem(int x, int y1, int y2, bool up)
{
    int s = m_stemUnits;
    // Moves x from the left edge of the stem to its middle, where the pen is centred.
    x += s / 2;
    // With the end above y1 for an up stem and below it for a down stem, this shortens the stem by
    // half its width, rounded up, to make room for the pen's own extent.
    y2 += up ? (s + 1) / 2 : -((s + 1) / 2);
    DrawLineWidth(x, y1, x, y2, gStemWidth);
}

void CArtist::DrawFlagGlyph(int x, int y, int code, bool)
{
    DrawGlyphInColumn(x, y, code, false);
}

void CArtist::DrawTieCurve(const POINT points[3], int thickness, int penStyle)
{
    if (!points)
        return;
    // Turns three points into a cubic curve whose two middle points share the height of points[1].
    // With x values of 0, 50 and 100 they lie at 25 and 75. Between ends of equal height the curve
    // rises three quarters of the way to that height.
    int c = (points[1].x - points[0].x) / 2;
    POINT p[4] = {points[0], POINT{points[0].x + c, points[1].y},
                  POINT{points[2].x - c, points[1].y}, points[2]};
    DrawCurve(p, thickness, true, penStyle);
}

void CArtist::DrawArrowHead(int x1, int y1, int x2, int y2, int size, bool notched)
{
    DrawArrowHeadPoints(x1, y1, x2, y2, size, notched);
}

void CArtist::DrawArrowHeadPoints(int x1, int y1, int x2, int y2, int e, bool notched)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    // The template points up with its tip at the origin: middle of the base, left corner, tip,
    // right corner. A notch pulls the middle towards the tip, from 10 to 6 for e = 10.
    POINT p[4] = {{0, e}, {e / -2, e}, {0, 0}, {e / 2, e}};
    if (notched)
        p[0] = POINT{0, e - 2 * e / 5};
    // Vertical and horizontal arrows are flipped or swapped in whole numbers, which keeps them
    // symmetrical. Only slanted ones go through the rotation and its truncation.
    if (x1 == x2 || y1 == y2) {
        for (POINT& q : p) {
            if (x1 == x2) {
                if (y1 < y2)
                    q.y = -q.y;
            } else {
                std::swap(q.x, q.y);
                if (x1 < x2)
                    q.x = -q.x;
            }
            q.x += x2;
            q.y += y2;
        }
    } else {
        double a = (270 - GetAngle(x2, y2, x1, y1)) * 3.1415926535 / 180.0;
        double c = std::cos(a), s = std::sin(a);
        for (POINT& q : p) {
            double px = q.x, py = q.y;
            q.x = LONG(x2 + (px * c - py * s));
            q.y = LONG(y2 + (px * s + py * c));
        }
    }
    CSelectScope scope(dc, -1, BLACK_BRUSH);
    dc->Polygon(p, 4);
}

void CArtist::DrawArrow(int x1, int y1, int x2, int y2, bool straight, int size)
{
    int head = size * 3 / 5;
    int dx = x2 - x1, dy = std::abs(y2 - y1);
    // A curved arrow arrives steeply, so its head is aimed from a point slightly before x2 at half
    // the height. From 100, 50 to 140, 20 that point is 137, 35.
    if (!straight && dx != 0 && dy != 0)
        DrawArrowHead(x2 - dx / 12, y2 < y1 ? y2 + dy / 2 : y2 - dy / 2, x2, y2, head, false);
    else
        DrawArrowHead(x1, y1, x2, y2, head, false);
    if (straight || x1 == x2) {
        DrawLine(x1, y1, x2, y2);
        return;
    }
    // The curve is a quarter of an ellipse, whose box mirrors x2 about x1 and y1 about y2. Arcs
    // run anticlockwise by default, so the start and end points trade places between the cases to
    // select the wanted quarter.
    int mx = 2 * x1 - x2;
    if (y2 < y1 && x1 < x2)
        DrawArc(RECT{mx, 2 * y2 - y1, x2 + 1, y1 + 1}, x1, y1, x2 - 1, y2 + 1);
    else if (y2 < y1)
        DrawArc(RECT{x2 + 1, 2 * y2 - y1, mx, y1 + 1}, x2, y2, x1, y1);
    else if (x1 < x2)
        DrawArc(RECT{mx, y1, x2, 2 * y2 - y1}, x2, y2, x1, y1);
    else
        DrawArc(RECT{x2 + 1, y1, mx, 2 * y2 - y1}, x1, y1, x2, y2);
}

void CArtist::DrawRotatedText(const char* text, int x, int y, int angle)
{
    CDC* dc = gCurrentDC;
    if (!dc || !text)
        return;
    // Selects the turned font directly, with the angle in tenths of a degree, and leaves m_font
    // describing the upright one. The DC's current text alignment applies to the output.
    if (gFontList)
        gFontList->SelectFont(dc, m_originalFont, m_font.font, m_font.size, m_font.style,
                              angle * 10);
    if (gDragFeedback)
        CArtist::DrawTextAligned(x, y, text, int(dc->GetTextAlign() & TA_CENTER));
    else
        dc->TextOut(x, y, text, int(std::strlen(text)));
    // Without this, a SetFont with the same values would return early and leave the turned font
    // selected.
    m_fontReselect = true;
}

void CArtist::DrawShape(const RECT& rect, int shape, int width, int penStyle, int corner)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    CArtist::SetLineWidth(width);
    const LONG l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    if (penStyle == 0) {
        SetPenStyle(0);
        if (shape == 0)
            CArtist::DrawRectOutline(rect);
        else if (shape == 1)
            CArtist::DrawRoundRect(rect, corner, corner);
        else if (shape == 2)
            CArtist::DrawCircle(rect);
    } else if (shape == 0) {
        CArtist::DrawStyledLine(l, t, r, t, penStyle);
        CArtist::DrawStyledLine(r, t, r, b, penStyle);
        CArtist::DrawStyledLine(r, b, l, b, penStyle);
        CArtist::DrawStyledLine(l, b, l, t, penStyle);
    } else if (shape == 1) {
        // The straight sides stop e units before each corner and a curve fills the rest. A corner
        // of 12 gives e = 8 and control points 3 units beyond the sides' ends.
        int e = corner * 2 / 3, d = corner / 4;
        CArtist::DrawStyledLine(l + e, t, r - e, t, penStyle);
        CArtist::DrawStyledLine(r, t + e, r, b - e, penStyle);
        CArtist::DrawStyledLine(r - e, b, l + e, b, penStyle);
        CArtist::DrawStyledLine(l, b - e, l, t + e, penStyle);
        const POINT corners[4][4] = {
            {{l, t + e}, {l, t + e - d}, {l + e - d, t - 1}, {l + e, t - 1}},
            {{r - e, t - 1}, {r - e + d, t - 1}, {r, t + e - d}, {r, t + e}},
            {{r, b - e}, {r, b - e + d}, {r - e + d, b}, {r - e, b}},
            {{l + e, b}, {l + e - d, b}, {l, b - e + d}, {l, b - e}}};
        for (const auto& c : corners)
            dc->PolyBezier(c, 4);
    } else if (shape == 2) {
        LONG cx = (l + r) / 2, cy = (t + b) / 2, w = (r - l) / 4, h = (b - t) / 4;
        // Thirteen points make four joined curves, each sharing an end with the next and the last
        // closing on the first. For a box of 40 by 40 the first runs from 20, 0 to 40, 20 with
        // control points 30, 0 and 40, 10.
        const POINT quarters[13] = {{cx, t},     {r - w, t}, {r, t + h}, {r, cy},    {r, cy + h},
                                    {r - w, b},  {cx, b},    {l + w, b}, {l, b - h}, {l, cy},
                                    {l, cy - h}, {l + w, t}, {cx, t}};
        SetPenStyle(penStyle);
        dc->BeginPath();
        dc->PolyBezier(quarters, 13);
        dc->EndPath();
        dc->WidenPath();
        dc->StrokePath();
        SetPenStyle(0);
    }
    SetLineWidth(20);
}

void CArtist::DrawGlyphCentered(int x, int y, int code)
{
    DrawMappedGlyph(x - GetMappedGlyphWidth(code) / 2, y, code);
}

void CArtist::DrawMappedGlyph(int x, int y, int code)
{
    if (!gFontMap || code < 0 || code > 255) {
        DrawGlyph(x, y, code);
        return;
    }
    const TFontMapEntry& entry = gFontMap->entries[code];
    TFontSpec current;
    GetFont(current);
    if (entry.enabled) {
        // The font is exchanged only when the entry needs another one, which saves two selections
        // per symbol. The offsets follow the same 96ths rule as in DrawHeadGlyph.
        bool changed = entry.font != current.font;
        if (changed)
            SetFont(entry.font, current.size, 0);
        int s = current.size;
        if (entry.dx != 0)
            x += (s * entry.dx + 24) / 96;
        if (entry.dy != 0)
            y -= (s * entry.dy + 24) / 96;
        DrawGlyph(x, y, entry.glyph);
        if (changed)
            SetFont(current.font, current.size, 0);
    } else if (gMapDefaultFont.font != current.font) {
        SetFont(gMapDefaultFont.font, current.size, 0);
        DrawGlyph(x, y, code);
        SetFont(current.font, current.size, 0);
    } else {
        DrawGlyph(x, y, code);
    }
}

int CArtist::GetMappedGlyphWidth(int code)
{
    if (!gFontMap || code < 0 || code > 255)
        return GetCharWidth(code);
    const TFontMapEntry& entry = gFontMap->entries[code];
    TFontSpec current;
    GetFont(current);
    // Picks face and character the way DrawMappedGlyph does, so the width fits what will be drawn.
    // The entry's dx is not included.
    int face = entry.enabled ? entry.font : gMapDefaultFont.font;
    int character = entry.enabled ? entry.glyph : code;
    bool changed = face != current.font;
    if (changed)
        SetFont(face, current.size, 0);
    int width = GetCharWidth(character);
    if (changed)
        SetFont(current.font, current.size, current.style);
    return width;
}

void CArtist::FillThickRect(int left, int top, int right, int bottom, int width)
{
    // Half the line width in whole units: a width of 80 is four units and grows the area by 2 on
    // each side. Below 40 only the left and top edges move, by one unit.
    int g = width / 40;
    if (g > 0) {
        left -= g;
        top -= g;
        right += g;
        bottom += g;
    } else {
        left -= 1;
        top -= 1;
    }
    CArtist::FillRect(RECT{left, top, right, bottom});
}

void CArtist::DrawDot(int x, int y, int diameter, int yOffset, bool filled)
{
    int r = (diameter + 1) / 2;
    // The far edges are derived from the near ones, so the size is exactly the diameter even when
    // it is odd: 5 gives x - 3 to x + 2. Half of yOffset is added to the height.
    RECT square{x - r, y + yOffset / 2 - r, x - r + diameter, y + yOffset / 2 - r + diameter};
    if (filled)
        FillEllipse(square, true);
    else
        DrawCircle(square);
}
