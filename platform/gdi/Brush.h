/*
 * Holds the description of a brush, which a device context copies when the brush is selected.
 */
#pragma once
// A brush: solid colour or hollow.
#include "platform/gdi/GdiObject.h"

class CBrush : public CGdiObject
{
public:
    CBrush() : CGdiObject(EGdiKind::kBrush) {}
    explicit CBrush(COLORREF color) : CBrush() { CreateSolidBrush(color); }

    bool CreateSolidBrush(COLORREF color);
    bool CreateBrushIndirect(const LOGBRUSH& logBrush);
    bool GetLogBrush(LOGBRUSH* logBrush) const;

private:
    // Readable through GetLogBrush only once the brush is created.
    LOGBRUSH m_logBrush{BS_SOLID, 0, 0};
};
