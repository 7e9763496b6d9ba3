/*
 * Checks and stores a pen's description; CreatePen goes through CreatePenIndirect, which turns
 * negative widths into 0.
 */
#include "platform/gdi/Pen.h"

bool CPen::CreatePen(UINT style, int width, COLORREF color)
{
    return CreatePenIndirect(LOGPEN{style, {width < 0 ? 0 : width, 0}, color & 0xFFFFFF});
}

bool CPen::CreatePenIndirect(const LOGPEN& logPen)
{
    // A stock pen can be filled once; any other pen may be created again, replacing its values.
    if (IsStock() && IsCreated())
        return false;
    if (logPen.lopnStyle > PS_INSIDEFRAME)
        return false;
    m_logPen = logPen;
    if (m_logPen.lopnWidth.x < 0)
        m_logPen.lopnWidth.x = 0;
    if (m_logPen.lopnWidth.y < 0)
        m_logPen.lopnWidth.y = 0;
    MarkCreated(true);
    return true;
}

bool CPen::GetLogPen(LOGPEN* logPen) const
{
    if (!IsCreated() || !logPen)
        return false;
    *logPen = m_logPen;
    return true;
}
