#pragma once
// The symbol last chosen for the symbol and graphics tools: a font and one of its characters.
#include "notation/FontSpec.h"

#pragma pack(push, 1)
struct TSymbolChoice
{
    TFontSpec font;
    int16_t character; // character code in the font
};
#pragma pack(pop)
static_assert(sizeof(TSymbolChoice) == 8);
