#pragma once
// CBackground: the program-wide table of page backgrounds that CArtist::FillBackground paints
// behind a page: entries 0-2 are colours of the artist's table (white, light grey, silver),
// entries 3-13 tiled bitmaps (resources 330-340, generated paper textures).
#include <cstdint>

#include "platform/gdi/GdiTypes.h"

class CDC;

class CBackground
{
public:
    static constexpr int kCount = 14;
    static constexpr int kFirstBitmap = 330;
    static constexpr int kTileSize = 64;

    CBackground();
    // current 0, count 14, the entries of the table; registers the tile pictures.
    void Init();
    // index -1 draws the current background; an index outside the table draws nothing.
    void Draw(CDC* dc, const RECT& rect, int index);

    int32_t GetCurrent() const { return m_current; }
    void SetCurrent(int32_t index) { m_current = index; }
    int32_t GetCount() const { return m_count; }
    int32_t GetEntry(int index) const;

private:
    int32_t m_current = 0;
    int32_t m_count = kCount;
    int32_t m_entries[kCount] = {};
};

extern CBackground gBackground;
