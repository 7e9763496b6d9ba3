#pragma once
// The tool that places a free symbol - one character standing in a bar, not on a note: the
// symbol chosen in the symbol chooser (graphics palette), a mark of the ornaments, articulations,
// jazz or guitar palettes clicked beside the notes (its music-font glyph, or for the guitar's
// fingering the letter), and the barline palette's dotted barline and single and double measure
// repeats. The symbol follows the pointer while the button is held and goes in where it was
// dragged to, in the bar pressed.
//
// What holds: a glyph symbol is played only when it is the sustain pedal's down or up sign (208,
// 209) or a fermata; every other one is marked not to play. A measure repeat stands in the
// middle of the bar (one bar) or on its end barline (two bars), whatever the drag did (in a voice
// fuller than its meter, before the first note past the barline, inside the bar). A symbol's time
// keeps the order of its place among the items of its voice.
#include "editing/tools/EditTool.h"

class CSymbol;

class CSymbolTool : public CEditTool
{
public:
    void CreateItem() override;
    // A copy of the symbol as the drag left it goes into the track-bar pressed; null when it
    // could not.
    CBarItem* CommitItem() override;

private:
    CSymbol* m_created = nullptr; // the symbol in the scratch buffer, then the inserted copy
};
