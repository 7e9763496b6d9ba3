#pragma once
// The lines of a test script that type into the document's open text entry (the editor the text
// tool's click opened), the same in the editor and in `zintool edit`: text typed at the caret,
// the font size and style of what is typed next, and the entry ended as a click elsewhere ends
// it. Each answers false with why when no entry is open.
#include "shell/ScriptLine.h"

#include <string>

class CZinDoc;

class CScriptTextSteps
{
public:
    static bool Type(CZinDoc& document, const TScriptLine& line, std::string& why);
    static bool SetStyle(CZinDoc& document, const TScriptLine& line, std::string& why);
    static bool End(CZinDoc& document, std::string& why);
};
