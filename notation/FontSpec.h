#pragma once
// TFontSpec: the 6-byte text style that items, lyrics, settings and the artist keep: which face of
// the system font list, at which size, in which style.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TFontSpec
{
    int16_t font;  // index into the system font list (CFontList); -1 = none
    int16_t size;  // points
    uint8_t style; // bit 0 bold, bit 1 italic, bit 2 underline
    uint8_t pad;   // always 0
};
#pragma pack(pop)
static_assert(sizeof(TFontSpec) == 6);
static_assert(offsetof(TFontSpec, font) == 0);
static_assert(offsetof(TFontSpec, size) == 2);
static_assert(offsetof(TFontSpec, style) == 4);

constexpr uint8_t kFontStyleBold = 1;
constexpr uint8_t kFontStyleItalic = 2;
constexpr uint8_t kFontStyleUnderline = 4;
