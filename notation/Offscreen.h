#pragma once
// COffscreen: draws something into a memory bitmap over a rectangle and then combines it with the
// real device context in one raster operation. Between Begin and End the memory device context is
// gCurrentDC, so everything drawn through the artist goes into the buffer; End makes the target
// current again. Drawn in black on the buffer's background, mode 1 inverts exactly the drawn
// pixels of the target (drawn twice, they vanish) and mode 2 turns them white (erasing).
#include <memory>

#include "platform/gdi/GdiTypes.h"

class CDC;
class CBitmap;
class CFont;

class COffscreen
{
public:
    COffscreen();
    ~COffscreen();
    COffscreen(const COffscreen&) = delete;
    COffscreen& operator=(const COffscreen&) = delete;

    // True when the buffer is ready over rect (logical units of gCurrentDC); false (and nothing
    // changed) without a current device context or when the bitmap cannot be made.
    bool Begin(const RECT& rect);
    // 0 MERGECOPY (source and the target's brush), 1 the buffer inverted then SRCINVERT,
    // 2 MERGEPAINT (inverted source or target). Nothing without a Begin.
    void End(int mode);

private:
    RECT m_rect{};
    std::unique_ptr<CBitmap> m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CFont* m_oldFont = nullptr;
    std::unique_ptr<CDC> m_memory;
    CDC* m_target = nullptr;
    bool m_active = false;
};
