#pragma once
// The editor's side of test scripts: in test mode (ZIN_TEST_MODE=1) with ZIN_SCRIPT naming a
// script, the editor runs it line by line after start-up, each line once the events of the one
// before have been processed. Keys and mouse clicks arrive as the window system delivers typed
// keys and pointer events (shortcuts, the focus widget, mouse grabs), a press on a spot goes to
// the page pane as CScriptPress gives it (as in `zintool edit`), commands go the way a
// chosen menu item goes, and the facts of a report are those of the main frame, its documents and
// their menus.
//
// A line that cannot be run ends the editor at once with exit status 3, after writing the line
// and the reason to standard error. A script that ends without a `quit` that closed the editor
// leaves it running.
#include "shell/ScriptRunner.h"
#include "shell/ScriptTarget.h"

#include <cstdint>

class QPoint;

class CScriptEditorTarget : public IScriptTarget
{
public:
    static constexpr int kExitScriptFailed = 3;

    // Start-up's first step: reads the script and queues the answers at its top for start-up's
    // dialogs. Nothing outside test mode or without ZIN_SCRIPT.
    static void BeforeStartUp();
    // Start-up is done: the rest of the script runs from the main loop.
    static void AfterStartUp();

    CScriptEditorTarget();
    ~CScriptEditorTarget() override;

    bool Open(const std::string& path, std::string& why) override;
    bool RunCommand(unsigned id, std::string& why) override;
    bool TypeKey(const TScriptLine::TKey& key, std::string& why) override;
    bool Click(const TScriptLine& line, std::string& why) override;
    bool Drag(const TScriptLine& line, std::string& why) override;
    bool Press(const TScriptPress& press, std::string& why) override;
    bool SaveAs(const std::string& path, std::string& why) override;
    bool Screenshot(const std::string& path, std::string& why) override;
    bool Quit() override;
    std::vector<CZinDoc*> GetDocuments() override;
    CZinDoc* GetActiveDocument() override;
    CMenu* UpdateMenu() override;
    std::vector<std::pair<std::string, bool>> GetWindows() override;

private:
    // Runs the next line, then lets the main loop work before the one after it.
    void RunNext();
    [[noreturn]] static void Stop(const std::string& error);
    // The point of the page (line.page, x, y in page points) on the screen; false with why when
    // the page pane does not show it.
    bool PagePoint(const TScriptLine& line, double x, double y, QPoint& global, std::string& why);

    CScriptRunner m_runner;
    bool m_started = false;
};
