/*
 * Redirects drawing into a memory bitmap and merges the result back into the device context that
 * was current at Begin. Begin builds bitmap and memory context, copies the target's font and
 * switches gCurrentDC; End blits, restores and switches back. The two must alternate: a second
 * Begin is refused while one is active.
 */
#include "notation/Offscreen.h"

#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

COffscreen::COffscreen() = default;

COffscreen::~COffscreen()
{
    // A buffer left open is still merged, as mode 0, so that gCurrentDC does not keep pointing at
    // the destroyed memory context.
    if (m_active)
        End(0);
}

bool COffscreen::Begin(const RECT& rect)
{
    if (m_active)
        return false;
    CDC* target = nullptr;
    GetCurrentDC(target);
    if (!target)
        return false;
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    auto bitmap = std::make_unique<CBitmap>();
    if (width <= 0 || height <= 0 || !bitmap->CreateCompatibleBitmap(target, width, height))
        return false;
    m_target = target;
    m_rect = rect;
    m_bitmap = std::move(bitmap);
    m_memory = target->CreateCompatibleDC();
    m_oldBitmap = m_memory->SelectObject(m_bitmap.get());
    m_memory->SetTextAlign(TA_BASELINE);
    m_memory->SetBkMode(TRANSPARENT);
    m_oldFont = m_memory->SelectObject(target->GetCurrentFont());
    // With this origin, drawing code keeps using the target's own coordinates.
    m_memory->SetWindowOrg(rect.left, rect.top);
    m_memory->SetROP2(R2_COPYPEN);
    gCurrentDC = m_memory.get();
    m_memory->FillSolidRect(rect, m_memory->GetBkColor());
    m_active = true;
    return true;
}

void COffscreen::End(int mode)
{
    if (!m_active)
        return;
    m_active = false;
    int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
    if (mode == 1)
        m_memory->InvertRect(m_rect);
    DWORD rop = mode == 1 ? SRCINVERT : mode == 2 ? MERGEPAINT : MERGECOPY;
    m_target->BitBlt(m_rect.left, m_rect.top, width, height, m_memory.get(), m_rect.left,
                     m_rect.top, rop);
    if (m_oldFont)
        m_memory->SelectObject(m_oldFont);
    // The bitmap must be out of the context before the reset below deletes it.
    if (m_oldBitmap)
        m_memory->SelectObject(m_oldBitmap);
    gCurrentDC = m_target;
    m_bitmap.reset();
}
