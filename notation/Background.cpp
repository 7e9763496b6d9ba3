/*
 * Fills rectangles with a chosen background, either a plain colour or a tiled paper texture. Init
 * builds one entry table holding two kinds of value: artist colour indices in slots 0 to 2, bitmap
 * ids after that. Each id is registered with a generator that computes its texture, and Draw picks
 * the path by slot number, so table layout and Draw must change together.
 */
#include "notation/Background.h"

#include <memory>

#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/DC.h"

// Constructed during static initialisation, so RegisterBitmapResource has to be usable that early.
CBackground gBackground;

namespace {

// A paper texture of its own: a base tone per picture with a gentle deterministic grain and, for
// some pictures, faint fibres.
bool MakePaperTile(int id, CBitmap& bitmap)
{
    constexpr int kSize = CBackground::kTileSize;
    if (!bitmap.CreateBitmap(kSize, kSize))
        return false;
    static const COLORREF kTones[11] = {RGB(250, 246, 236), RGB(244, 238, 222), RGB(236, 240, 244),
                                        RGB(240, 244, 236), RGB(248, 240, 240), RGB(238, 232, 216),
                                        RGB(246, 246, 246), RGB(232, 226, 210), RGB(244, 240, 250),
                                        RGB(250, 250, 240), RGB(228, 232, 236)};
    // Must stay within the 11 tones, which limits kCount to 14.
    int n = id - CBackground::kFirstBitmap;
    COLORREF tone = kTones[n];
    // Seeding from the id alone gives a picture the same grain whenever it is made.
    uint32_t seed = 2166136261u ^ uint32_t(id);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            seed = seed * 1664525u + 1013904223u;
            int grain = int((seed >> 24) & 7) - 3;
            // Grain runs from -3 to 4. In pictures 1, 4, 7 and 10, pixels where x + 2y is a
            // multiple of 23 go 6 darker, forming slanted streaks.
            if (n % 3 == 1 && ((x + 2 * y) % 23) == 0)
                grain -= 6;
            auto channel = [grain](int v) {
                return v + grain < 0 ? 0 : v + grain > 255 ? 255 : v + grain;
            };
            bitmap.SetPixel(
                x, y,
                RGB(channel(GetRValue(tone)), channel(GetGValue(tone)), channel(GetBValue(tone))));
        }
    return true;
}

} // namespace

CBackground::CBackground()
{
    Init();
}

void CBackground::Init()
{
    m_current = 0;
    m_count = kCount;
    m_entries[0] = kColorWhite;
    m_entries[1] = kColorLightGrey;
    m_entries[2] = kColorSilver;
    for (int i = 3; i < kCount; ++i) {
        m_entries[i] = kFirstBitmap + (i - 3);
        int id = m_entries[i];
        // The id is captured by value because the generator can run after this loop has ended.
        RegisterBitmapResource(id, [id](CBitmap& bitmap) { return MakePaperTile(id, bitmap); });
    }
}

int32_t CBackground::GetEntry(int index) const
{
    return index >= 0 && index < m_count ? m_entries[index] : -1;
}

void CBackground::Draw(CDC* dc, const RECT& rect, int index)
{
    if (!dc)
        return;
    if (index == -1)
        index = m_current;
    if (index < 0 || index >= m_count)
        return;
    if (index <= 2) {
        // FillRectIndex paints on the current context, so another dc is made current first and
        // released afterwards.
        bool open = dc != gCurrentDC;
        if (open)
            BeginDrawing(dc);
        if (gCurrentArtist)
            gCurrentArtist->FillRectIndex(rect, m_entries[index]);
        if (open)
            EndDrawing();
        return;
    }
    CBitmap bitmap;
    if (!LoadBitmapResource(m_entries[index], bitmap))
        return;
    SIZE size = bitmap.GetBitmapDimension();
    if (size.cx <= 0 || size.cy <= 0)
        return;
    std::unique_ptr<CDC> memory = dc->CreateCompatibleDC();
    CBitmap* old = memory->SelectObject(&bitmap);
    // Whole tiles are laid from the rectangle's top left corner, so the pattern moves with it.
    for (LONG y = rect.top; y < rect.bottom; y += size.cy)
        for (LONG x = rect.left; x < rect.right; x += size.cx)
            dc->BitBlt(x, y, size.cx, size.cy, memory.get(), 0, 0, SRCCOPY);
    if (old)
        memory->SelectObject(old);
}
