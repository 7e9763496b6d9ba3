/*
 * Saves and restores the current device context and the artist's drawing state around nested
 * drawing passes, and draws or measures small things through whatever is current. The Begin and
 * Push functions all go through Push, and EndDrawing unwinds the newest bracket, so calls must
 * nest strictly. The later helpers read the same two globals and cope with a missing artist. The
 * tool strip registered by the first BeginDrawing supplies the pictures that DrawSymbolColumn
 * uses.
 */
#include "notation/DrawingContext.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/WndFunctions.h"

namespace {

// What was current before a bracket opened, kept until its EndDrawing puts it back.
struct TDrawingEntry
{
    CDC* dc;
    TArtistDrawingState artist;
};

TDrawingEntry gDrawingStack[kDrawingStackSize];
int16_t gDrawingDepth = 0;
int gDrawingOverflow = 0; // brackets opened while the stack was full

// Returns false when the stack is full. Callers must then leave gCurrentDC alone, because the
// matching EndDrawing only lowers the overflow count and restores nothing.
bool Push()
{
    if (gDrawingDepth >= kDrawingStackSize) {
        ++gDrawingOverflow;
        return false;
    }
    TDrawingEntry& e = gDrawingStack[gDrawingDepth++];
    e.dc = gCurrentDC;
    // Without an artist a neutral state is stored, so an artist that becomes current inside the
    // bracket still receives defined values at its end.
    e.artist = gCurrentArtist ? gCurrentArtist->GetDrawingState()
                              : TArtistDrawingState{{-1, 9, 0, 0}, nullptr, nullptr};
    if (gCurrentArtist)
        gCurrentArtist->ResetDrawingState();
    return true;
}

} // namespace

void BeginDrawing(CDC* dc)
{
    // A function-local static runs the registration once, on the first call, even if that call
    // passes a null context.
    static const bool toolBitmaps = (RegisterToolBitmaps(), true);
    (void)toolBitmaps;
    // Push comes first so that a null dc still opens a bracket for EndDrawing to close; the
    // current context then stays as it was.
    if (!Push() || !dc)
        return;
    gCurrentDC = dc;
    if (gCurrentArtist)
        gCurrentArtist->SetFontReselect();
    if (dc->HasDeviceHandle()) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextAlign(TA_BASELINE);
    }
}

void PushDrawingState()
{
    Push();
}

void BeginDrawingNowhere()
{
    if (Push())
        gCurrentDC = nullptr;
}

void EndDrawing()
{
    // Brackets opened beyond the stack are the innermost ones, so they close first and must not
    // pop an entry belonging to an outer bracket.
    if (gDrawingOverflow > 0) {
        --gDrawingOverflow;
        return;
    }
    if (gDrawingDepth <= 0)
        return;
    CArtist* artist = gCurrentArtist;
    if (gCurrentDC && artist) {
        if (artist->OriginalFontRecord())
            gCurrentDC->SelectObject(artist->OriginalFontRecord());
        if (artist->OriginalPenRecord())
            gCurrentDC->SelectObject(artist->OriginalPenRecord());
        // Selecting stock objects last guarantees that neither the artist's font nor its pen stays
        // selected, whatever the original records held. GDI cannot delete a pen that is still
        // selected.
        gCurrentDC->SelectStockObject(SYSTEM_FONT);
        gCurrentDC->SelectStockObject(BLACK_PEN);
        // The artist's pen is no longer selected: it goes. The drawing font belongs to the font
        // list and is made afresh at the next selection.
        artist->DropOwnPen();
    }
    if (artist)
        artist->SetFontReselect();
    // The reference stays valid after the depth drops, since the slot is not overwritten until the
    // next Push.
    const TDrawingEntry& e = gDrawingStack[--gDrawingDepth];
    gCurrentDC = e.dc;
    if (artist)
        artist->SetDrawingState(e.artist);
}

int GetDrawingDepth()
{
    return gDrawingDepth + gDrawingOverflow;
}

void GetCurrentDC(CDC*& out)
{
    out = gCurrentDC;
}

void GetCursorInDC(POINT& point)
{
    point = GetCursorScreenPos();
    if (gCurrentDC)
        point = gCurrentDC->ScreenToClient(point);
}

BYTE GetTextCharsetOfDC()
{
    return gCurrentDC ? gCurrentDC->GetTextCharset() : 0;
}

void FitTextWidth(std::string& text, int width, bool atEnd)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    auto measure = [artist](const std::string& s) {
        return int(artist->GetTextExtent(s.c_str()).cx);
    };
    if (measure(text) <= width)
        return;
    int ellipsis = measure("...");
    if (atEnd) {
        // The dots' width is reserved on every turn. At least one character is kept, so for a very
        // small width the result can still be wider than asked.
        while (measure(text) + ellipsis > width && text.size() > 1)
            text.pop_back();
        text += "...";
        return;
    }
    // Characters go from the middle and the dots fill the gap: "abcde" less one character is
    // "abde", which becomes "ab...de".
    while (measure(text) + ellipsis > width && text.size() > 1)
        text.erase(text.size() / 2, 1);
    text.insert(text.size() / 2, "...");
}

bool IsNearPoint(int x, int y, int px, int py)
{
    // The tolerance forms a square with its edges included, not a circle.
    int t = gCurrentArtist ? gCurrentArtist->Zoom(3) : 3;
    return px - t <= x && x <= px + t && py - t <= y && y <= py + t;
}

void DrawSymbolColumn(int step, const RECT& rect)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    artist->PushClip();
    artist->SetClipRect(rect);
    // Past five steps either way the base row shifts by one and a half units per step plus one:
    // step 8 adds 3 * 3 / 2 + 1 = 5, giving top + 14.
    int y = rect.top + 9;
    if (step > 5)
        y += (step - 5) * 3 / 2 + 1;
    else if (step < -5)
        y += (step + 5) * 3 / 2 - 1;
    int x = rect.left + 4;
    artist->DrawToolImage(x, y - 6, 104, 2, 13);
    artist->DrawToolImage(x + 6, y - step * 3 / 2 - 1, 104, 3, 13);
    // One ledger line for every two steps, three units apart: step 8 draws two, then stops at 4.
    // The loop consumes step and y, so the pictures must be drawn before it.
    for (; step >= 6; y -= 3, step -= 2)
        artist->DrawLine(x + 4, y - 9, x + 10, y - 9);
    for (; step <= -6; y += 3, step += 2)
        artist->DrawLine(x + 4, y + 9, x + 10, y + 9);
    artist->PopClip();
}

namespace {

constexpr COLORREF kToolTransparent = 0xC0C0C0;
constexpr COLORREF kToolInk = 0x000000;

// Each picture is drawn as rows of text: '#' ink, anything else transparent.
// clang-format off
constexpr const char* kNoteHead[kToolImageSize] = {
    "", "", "", "",
    "  ####",   // the head is centred on row 6: DrawSymbolColumn draws the cell 6 rows up
    " ######",
    "#######",
    "######",
    " ####",
};
constexpr const char* kStemAndFlag[kToolImageSize] = {
    "#", "#", "#", "#", "#", "#", "#", "#",
    "##",
    "# #",
    "#  #",
    "#  #",
    "# #",
};
// clang-format on

bool MakeToolStrip(CBitmap& bitmap)
{
    const int cells = 4;
    if (!bitmap.CreateBitmap(cells * kToolImageSize, kToolImageSize))
        return false;
    // The whole strip is made transparent first, because paint sets only ink pixels and cells 0
    // and 1 are never painted.
    for (int y = 0; y < kToolImageSize; ++y)
        for (int x = 0; x < cells * kToolImageSize; ++x)
            bitmap.SetPixel(x, y, kToolTransparent);
    auto paint = [&bitmap](int cell, const char* const(&rows)[kToolImageSize]) {
        for (int y = 0; y < kToolImageSize; ++y) {
            // Rows not listed in a picture's array are null pointers and count as blank.
            const char* row = rows[y] ? rows[y] : "";
            for (int x = 0; row[x] && x < kToolImageSize; ++x)
                if (row[x] == '#')
                    bitmap.SetPixel(cell * kToolImageSize + x, y, kToolInk);
        }
    };
    paint(2, kNoteHead);
    paint(3, kStemAndFlag);
    return true;
}

} // namespace

void RegisterToolBitmaps()
{
    if (!HasBitmapResource(kToolBitmapStrip))
        RegisterBitmapResource(kToolBitmapStrip, MakeToolStrip);
}
