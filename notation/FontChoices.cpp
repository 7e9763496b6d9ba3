/*
 * Holds the program's font choices as globals, sets them from the machine's font list and resource
 * strings, and copies them out and back as one value. InitFontChoices has to run before the faces
 * are of use, since each starts at -1, no font. CurrentFontChoices and RestoreFontChoices bracket
 * a temporary change and must cover the same set.
 */
#include "notation/FontChoices.h"

#include "foundation/Strings.h"
#include "notation/FontList.h"

#include <cstdio>
#include <string>

TFontSpec gUIFont = {-1, 9, 0, 0};
TFontSpec gTextFont = {-1, 12, 0, 0};
TFontSpec gUIFont2 = {-1, 9, 0, 0};
TFontSpec gMapDefaultFont = {-1, 24, 0, 0};
TFontSpec gMusicFont = {-1, 24, 0, 0};
TFontSpec gItemMusicFont = {-1, 24, 0, 0};
TFontSpec gFallbackFont = {-1, 12, 0, 0};
TFontSpec gFrameTextFont = {-1, 10, kFontStyleBold, 0};
TFontText gCrescText = {{-1, 14, kFontStyleBold | kFontStyleItalic, 0}, "cresc."};
TFontText gDecrescText = {{-1, 14, kFontStyleBold | kFontStyleItalic, 0}, "decresc."};
TSymbolChoice gSymbolFont = {{-1, 9, 0, 0}, 32};
int32_t gGridFontSize = 9;
TFontSpec gMeterFont = {-1, 24, 0, 0};
// Turns CFontArray::MapToSystemFont from mapping to collecting. It is not among the saved choices,
// so RestoreFontChoices leaves it alone.
bool gFontsForSaving = false;

namespace {

void SetFontText(TFontText& fontText, int16_t face, int textId)
{
    fontText.font = {face, 14, kFontStyleBold | kFontStyleItalic, 0};
    const std::string text = GetResString(textId);
    // Text too long for the field is cut and still zero-ended; the "%s" keeps a percent sign in
    // the resource from being read as a format.
    std::snprintf(fontText.text, sizeof fontText.text, "%s", text.c_str());
}

} // namespace

TFontChoices CurrentFontChoices()
{
    // The values are matched to members by position, so this order must follow the declaration of
    // TFontChoices; two swapped fonts of the same type would still compile.
    return {gUIFont,        gTextFont,     gUIFont2,       gMapDefaultFont, gMusicFont,
            gItemMusicFont, gFallbackFont, gFrameTextFont, gMeterFont,      gCrescText,
            gDecrescText,   gSymbolFont,   gGridFontSize};
}

void RestoreFontChoices(const TFontChoices& choices)
{
    gUIFont = choices.uiFont;
    gTextFont = choices.textFont;
    gUIFont2 = choices.uiFont2;
    gMapDefaultFont = choices.mapDefaultFont;
    gMusicFont = choices.musicFont;
    gItemMusicFont = choices.itemMusicFont;
    gFallbackFont = choices.fallbackFont;
    gFrameTextFont = choices.frameTextFont;
    gMeterFont = choices.meterFont;
    gCrescText = choices.crescText;
    gDecrescText = choices.decrescText;
    gSymbolFont = choices.symbolFont;
    gGridFontSize = choices.gridFontSize;
}

bool InitFontChoices(const CFontList& list, int16_t uiSize, int16_t textSize)
{
    gUIFont = {list.FindFace(GetResString(kStrUIFace).c_str(), true), uiSize, 0, 0};
    // Set before the frame, crescendo, decrescendo and meter fonts below, which borrow its face.
    gTextFont = {list.FindFace(GetResString(kStrTextFace).c_str(), true), textSize, 0, 0};
    gUIFont2 = {list.FindFace(GetResString(kStrUIFace2).c_str(), true), uiSize, 0, 0};
    gMapDefaultFont = {list.FindFace(GetResString(kStrMusicFace).c_str(), false), 24, 0, 0};
    // The map default, music and item music fonts start out equal but are separate copies, so each
    // can change alone.
    gMusicFont = gMapDefaultFont;
    gItemMusicFont = gMusicFont;
    gFallbackFont = {list.FindFace(GetResString(kStrFallbackFace).c_str(), true), 12, 0, 0};
    gFrameTextFont = {gTextFont.font, 10, kFontStyleBold, 0};
    SetFontText(gCrescText, gTextFont.font, kStrCrescText);
    SetFontText(gDecrescText, gTextFont.font, kStrDecrescText);
    gSymbolFont = {gUIFont, 32};
    gGridFontSize = uiSize;
    gMeterFont = {gTextFont.font, 24, 0, 0};
    // Only the music face decides the result, and index 0 counts as found. All the choices have
    // been replaced by then, even when this is false.
    return gMusicFont.font >= 0;
}
