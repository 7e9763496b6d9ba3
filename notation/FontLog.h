#pragma once
// TFontLog: one face of the system font list with the logical-font template every font made from
// it starts from.
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

struct TFontLog
{
    int16_t type;                // font-type bits of the face: 1 raster, 2 device, 4 TrueType
                                 // (kUnknownFontType until CFontList::GetEntry looks it up)
    char face[LF_FACESIZE];      // zero-terminated, at most 31 characters
    LOGFONT logFont;             // template of the fonts made from this face
};
