#pragma once
// The script line that presses a palette button, as a click on it does: `palette TOOL:INDEX`
// presses button INDEX (from 0) of the palette of tool TOOL. Only the editor has palettes.
#include "shell/ScriptLine.h"

#include <string>

class CScriptPalette
{
public:
    // False with why when there are no palettes, the tool has none or it has no such button.
    static bool Press(const TScriptLine& line, std::string& why);
};
