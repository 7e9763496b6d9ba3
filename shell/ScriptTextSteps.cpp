/*
 * Passes script lines on to the text entry open in the document: each step first looks it up
 * through OpenTextTask and fails with the reason when there is none.
 */
#include "shell/ScriptTextSteps.h"

#include "shell/TextTask.h"
#include "shell/TextEdit.h"
#include "shell/TextEntryState.h"

namespace {

CTextTask* OpenTextTask(CZinDoc& document, std::string& why)
{
    CTextTask* task = CTextTask::FindEditing(document);
    if (!task)
        why = "no text entry is open (click with the text tool first)";
    return task;
}

} // namespace

bool CScriptTextSteps::Type(CZinDoc& document, const TScriptLine& line, std::string& why)
{
    CTextTask* task = OpenTextTask(document, why);
    if (!task)
        return false;
    task->GetEditor()->ReplaceSel(line.text);
    return true;
}

bool CScriptTextSteps::SetStyle(CZinDoc& document, const TScriptLine& line, std::string& why)
{
    CTextTask* task = OpenTextTask(document, why);
    if (!task)
        return false;
    // The current style is read first so that fields the line does not name keep their values;
    // only size, style and pad are overwritten.
    TFontSpec spec{};
    task->GetCharStyle(spec);
    spec.size = int16_t(line.textSize);
    spec.style = uint8_t(line.textStyle);
    spec.pad = 0;
    task->ApplyStyle(spec);
    return true;
}

bool CScriptTextSteps::End(CZinDoc& document, std::string& why)
{
    // Only whether an entry is open matters here; the ending goes through the shared entry state.
    if (!OpenTextTask(document, why))
        return false;
    GetTextEntryState().EndTextEntry(document);
    return true;
}
