#pragma once
// The program-wide font choices, set at start-up from the string table's faces once the system
// font list is built, and the switch the document font table reads while a document collects its
// fonts for saving.
#include "notation/FontSpec.h"
#include "notation/FontText.h"
#include "notation/SymbolChoice.h"

extern TFontSpec gUIFont;   // "MS Sans Serif" (6500), 9 pt: interface texts drawn by the artist
extern TFontSpec gTextFont; // "Times New Roman" (6501), 12 pt: bracket figures, new texts
extern TFontSpec gUIFont2;  // "MS Sans Serif" (6503), 9 pt: second interface font
extern TFontSpec gMapDefaultFont; // "Brevalt New" (6502), 24 pt: unmapped music characters
extern TFontSpec gMusicFont;      // copy of gMapDefaultFont: the music font
extern TFontSpec gItemMusicFont;  // copy of gMusicFont: the music font as items and marks keep it
extern TFontSpec
    gFallbackFont; // "Times New Roman" (6504): faces a score names but this machine lacks
extern TFontSpec gFrameTextFont;  // text face, 10 pt bold: guitar frame names
extern TFontText gCrescText;      // text face, 14 pt bold italic, "cresc." (6630)
extern TFontText gDecrescText;    // text face, 14 pt bold italic, "decresc." (6631)
extern TSymbolChoice gSymbolFont; // the interface font and character 32 until a symbol is chosen
extern int32_t gGridFontSize;     // points: the interface font in dialog grids and the style bar
// The face and style that time signatures marked for the alternate font draw their numbers in
// (sized for each staff): the text font's face.
extern TFontSpec gMeterFont;

// Set while a document collects the faces it uses before writing; clear while it maps the faces
// of a file it has read.
extern bool gFontsForSaving;

// String ids of the faces and the start-up message.
constexpr int kStrUIFace = 6500;
constexpr int kStrTextFace = 6501;
constexpr int kStrMusicFace = 6502;
constexpr int kStrUIFace2 = 6503;
constexpr int kStrFallbackFace = 6504;
constexpr int kStrMusicFontNotFound = 10018;
constexpr int kStrCrescText = 6630;
constexpr int kStrDecrescText = 6631;

// Every choice above as one record: whoever fills the choices from a font list for a while
// (a headless assembly) takes them first and puts them back when it ends, so that no index of
// its list outlives it.
struct TFontChoices
{
    TFontSpec uiFont, textFont, uiFont2, mapDefaultFont, musicFont, itemMusicFont, fallbackFont,
        frameTextFont, meterFont;
    TFontText crescText, decrescText;
    TSymbolChoice symbolFont;
    int32_t gridFontSize;
};
TFontChoices CurrentFontChoices();
void RestoreFontChoices(const TFontChoices& choices);

class CFontList;
// Fills the font choices from the built font list: faces by the string table, sizes 9, 12, 9, 24
// (the interface sizes come from the caller, who adjusts them for the language), and the fonts
// made from them (frame names, the written crescendo texts, the symbol choice, the grid size).
// False when the music face is not in the list; the caller then stops the start with
// kStrMusicFontNotFound.
bool InitFontChoices(const CFontList& list, int16_t uiSize = 9, int16_t textSize = 12);
