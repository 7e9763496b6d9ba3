#pragma once
// The script line of the palettes: `palette TOOL` shows the palette of tool TOOL where it floats
// (or is docked); `palette TOOL:INDEX` presses its button INDEX (from 0) as a click on it does,
// shown or not. Only the editor has palettes.
#include "shell/ScriptLine.h"

#include <string>

class CScriptPalette
{
public:
    // False with why when there are no palettes, the tool has none or it has no such button.
    static bool Press(const TScriptLine& line, std::string& why);
};
