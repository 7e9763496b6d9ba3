/*
 * Applies drags to the stored inset and number offset, limited to the 16-bit range, and centres a
 * range of bar numbers.
 */
#include "notation/MultiRest.h"

#include "notation/FontChoices.h"

#include <algorithm>
#include <limits>

TFontSpec gMultiRestFont = {-1, 12, 1, 0};

namespace {

constexpr uint8_t kBold = 0x01;

int16_t ClampShort(int v)
{
    return static_cast<int16_t>(std::clamp(v, int(std::numeric_limits<int16_t>::min()),
                                           int(std::numeric_limits<int16_t>::max())));
}

} // namespace

void InitMultiRestFont()
{
    gMultiRestFont = gTextFont;
    gMultiRestFont.style = static_cast<uint8_t>(gMultiRestFont.style | kBold);
}

void CMultiRest::DragPart(int16_t part, int dx, int dy)
{
    TMultiRestRec& rec = Rec();
    if (part == kMultiRestNumber) {
        // Since y grows downwards, dy 4 turns an offset of 10 into 14 below the staff and 6 above
        // it.
        rec.numberOffset =
            ClampShort(IsNumberBelow() ? rec.numberOffset + dy : rec.numberOffset - dy);
        return;
    }
    // Both ends share one inset, so dragging either end moves the other as well.
    if (part == kMultiRestLeftEnd)
        rec.inset = ClampShort(std::max(0, rec.inset + dx));
    else if (part == kMultiRestRightEnd)
        rec.inset = ClampShort(std::max(0, rec.inset - dx));
}

int CMultiRest::GetRangeMiddle(int middle, int spacing, int first, int last)
{
    // Bars 8 to 12 at spacing 6 shift the middle left by 3.
    if ((first <= 9 && last > 10) || (first <= 99 && last > 100))
        middle -= spacing / 2;
    return middle;
}
