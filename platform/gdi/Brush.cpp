/*
 * Stores a brush description and marks the object created; GetLogBrush hands out a copy.
 */
#include "platform/gdi/Brush.h"

bool CBrush::CreateSolidBrush(COLORREF color)
{
    return CreateBrushIndirect(LOGBRUSH{BS_SOLID, color & 0xFFFFFF, 0});
}

bool CBrush::CreateBrushIndirect(const LOGBRUSH& logBrush)
{
    // A stock brush accepts its description once and refuses changes from then on.
    if (IsStock() && IsCreated())
        return false;
    if (logBrush.lbStyle != BS_SOLID && logBrush.lbStyle != BS_NULL)
        return false;
    m_logBrush = logBrush;
    MarkCreated(true);
    return true;
}

bool CBrush::GetLogBrush(LOGBRUSH* logBrush) const
{
    if (!IsCreated() || !logBrush)
        return false;
    *logBrush = m_logBrush;
    return true;
}
