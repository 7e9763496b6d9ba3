#pragma once
// A font made from a logical description: face, height, weight, italic, underline, escapement.
#include "platform/gdi/GdiObject.h"

class CFont : public CGdiObject
{
public:
    CFont() : CGdiObject(EGdiKind::kFont) {}

    // Fails (false) for an empty face name.
    bool CreateFontIndirect(const LOGFONT* logFont);
    bool GetLogFont(LOGFONT* logFont) const;

private:
    LOGFONT m_logFont{};
};
