/*
 * Holds the current guitar library and falls back to a built-in one whose lookups find nothing, in
 * which case a transposed frame keeps its old fingering.
 */
#include "notation/GuitarLib.h"

#include "notation/FontChoices.h"

namespace {

IGuitarLib gBuiltInGuitarLib;
IGuitarLib* gGuitarLib = nullptr;

constexpr int16_t kNameFontSize = 10; // points

} // namespace

const CGuitarFrame* IGuitarLib::FindFrame(uint8_t, uint8_t, uint8_t, uint8_t) const
{
    return nullptr;
}

const CGuitarFrame* IGuitarLib::GetFrame(int) const
{
    return nullptr;
}

TFontSpec IGuitarLib::GetNameFont() const
{
    return TFontSpec{gTextFont.font, kNameFontSize, kFontStyleBold, 0};
}

IGuitarLib& GetGuitarLib()
{
    return gGuitarLib ? *gGuitarLib : gBuiltInGuitarLib;
}

// Only the pointer is kept, so the library must live while installed.
void SetGuitarLib(IGuitarLib* library)
{
    gGuitarLib = library;
}
