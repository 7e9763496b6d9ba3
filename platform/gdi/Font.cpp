/*
 * Keeps its own copy of a font description and hands out copies while created.
 */
#include "platform/gdi/Font.h"

bool CFont::CreateFontIndirect(const LOGFONT* logFont)
{
    if (!logFont || (IsStock() && IsCreated()))
        return false;
    LOGFONT lf = *logFont;
    // Ends a full 32-byte name at 31 characters.
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    if (lf.lfFaceName[0] == 0)
        return false;
    m_logFont = lf;
    MarkCreated(true);
    return true;
}

bool CFont::GetLogFont(LOGFONT* logFont) const
{
    if (!IsCreated() || !logFont)
        return false;
    *logFont = m_logFont;
    return true;
}
