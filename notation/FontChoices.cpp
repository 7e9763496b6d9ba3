#include "notation/FontChoices.h"

#include "foundation/Strings.h"
#include "notation/FontList.h"

TFontSpec gUIFont = {-1, 9, 0, 0};
TFontSpec gTextFont = {-1, 12, 0, 0};
TFontSpec gUIFont2 = {-1, 9, 0, 0};
TFontSpec gMapDefaultFont = {-1, 24, 0, 0};
TFontSpec gMusicFont = {-1, 24, 0, 0};
TFontSpec gFallbackFont = {-1, 12, 0, 0};
TFontSpec gMeterFont = {-1, 24, 0, 0};
bool gFontsForSaving = false;

bool InitFontChoices(const CFontList& list, int16_t uiSize, int16_t textSize)
{
    gUIFont = {list.FindFace(GetResString(kStrUIFace).c_str(), true), uiSize, 0, 0};
    gTextFont = {list.FindFace(GetResString(kStrTextFace).c_str(), true), textSize, 0, 0};
    gUIFont2 = {list.FindFace(GetResString(kStrUIFace2).c_str(), true), uiSize, 0, 0};
    gMapDefaultFont = {list.FindFace(GetResString(kStrMusicFace).c_str(), false), 24, 0, 0};
    gMusicFont = gMapDefaultFont;
    gFallbackFont = {list.FindFace(GetResString(kStrFallbackFace).c_str(), true), 12, 0, 0};
    gMeterFont = {gTextFont.font, 24, 0, 0};
    return gMusicFont.font >= 0;
}
