#pragma once
// A pen: style, width in logical units and colour.
#include "platform/gdi/GdiObject.h"

class CPen : public CGdiObject
{
public:
    CPen() : CGdiObject(EGdiKind::kPen) {}
    CPen(UINT style, int width, COLORREF color) : CPen() { CreatePen(style, width, color); }

    bool CreatePen(UINT style, int width, COLORREF color);
    bool CreatePenIndirect(const LOGPEN& logPen);
    // Fills logPen; false when the pen has not been created.
    bool GetLogPen(LOGPEN* logPen) const;

private:
    LOGPEN m_logPen{PS_SOLID, {1, 0}, 0};
};
