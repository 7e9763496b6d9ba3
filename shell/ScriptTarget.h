#pragma once
// What a test script acts on: the editor with its windows (CScriptEditorTarget) or a document
// without windows (`zintool edit`). The script runner parses the lines and answers the dialog,
// file and message queues itself; everything that needs the program's windows or documents goes
// through here. Every action answers false with the reason when the line cannot be carried out
// (the run then stops), a reason made by ScriptRefusal when the program refused it (a disabled
// command); what the program answers with a message of its own (a file it cannot read, a save
// that fails) is no such failure: it shows its message, and the run goes on.
#include "platform/gdi/GdiTypes.h"
#include "shell/ScriptLine.h"

#include <cstdint>

#include <string>
#include <utility>
#include <vector>

class CMenu;
class CZinDoc;

// A press of the current tool on a page of the active document: the button goes down at `from`,
// the pointer moves to `to` (the same point for a plain click) and the button comes up there,
// with the keys held throughout. Points are the page pane's pixels at the document's zoom.
struct TScriptPress
{
    int16_t page = 0; // from 0
    POINT from{};
    POINT to{};
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

class IScriptTarget
{
public:
    virtual ~IScriptTarget() = default;

    // ---- actions
    virtual bool Open(const std::string& path, std::string& why) = 0;
    // The command as the menu item would send it: only while its update handler enables it.
    virtual bool RunCommand(unsigned id, std::string& why) = 0;
    virtual bool TypeKey(const TScriptLine::TKey& key, std::string& why) = 0;
    // A click (line.page, x, y and its modifiers) or a drag (to toX, toY) on a page.
    virtual bool Click(const TScriptLine& line, std::string& why) = 0;
    virtual bool Drag(const TScriptLine& line, std::string& why) = 0;
    // The press through the page pane's own click handling, the pointer and buttons it reads
    // given by the press.
    virtual bool Press(const TScriptPress& press, std::string& why) = 0;
    // Saves the active document under the path, which it then has.
    virtual bool SaveAs(const std::string& path, std::string& why) = 0;
    virtual bool Screenshot(const std::string& path, std::string& why) = 0;
    // Ends the program as File Exit does (changed documents ask first); false when it goes on
    // (a document was not let go).
    virtual bool Quit() = 0;

    // ---- facts for the report
    // The open documents in the order they were opened, and the one in front (or null).
    virtual std::vector<CZinDoc*> GetDocuments() = 0;
    virtual CZinDoc* GetActiveDocument() = 0;
    // The menu bar whose commands the report lists, every item brought up to date through the
    // command route as when its menu opens; null without one.
    virtual CMenu* UpdateMenu() = 0;
    // Every window and bar by name, and whether it is shown.
    virtual std::vector<std::pair<std::string, bool>> GetWindows() = 0;
};
