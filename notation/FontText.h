#pragma once
// A font with the text it writes: the written crescendo and decrescendo marks ("cresc.",
// "decresc."), whose font and text are program-wide.
#include "notation/FontSpec.h"

#pragma pack(push, 1)
struct TFontText
{
    TFontSpec font;
    char text[32]; // Windows-1252, zero-ended
};
#pragma pack(pop)
static_assert(sizeof(TFontText) == 38);
