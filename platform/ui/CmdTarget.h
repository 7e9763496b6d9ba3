#pragma once
// The base of everything that takes commands: a table of command and update handlers by id or id
// range. OnCmdMsg answers from the table; windows, views and documents override it to pass an
// unhandled id along the route (view, document, child frame, main frame, application).
#include "platform/ui/UiDefs.h"

#include <functional>
#include <vector>

class CCmdUI;

class CCmdTarget
{
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // code CN_COMMAND runs the command handler, CN_UPDATE_COMMAND_UI the update handler with
    // cmdUI, CN_PROBE only tells whether a command handler exists. True when handled.
    virtual bool OnCmdMsg(UINT id, int code, CCmdUI* cmdUI);

    // Handlers of this object. Later registrations of the same id come after earlier ones.
    void AddCommand(UINT id, std::function<void()> handler);
    void AddCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);
    void AddUpdate(UINT id, std::function<void(CCmdUI*)> handler);
    void AddUpdateRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler);

protected:
    // Only this object's own table.
    bool DispatchOwn(UINT id, int code, CCmdUI* cmdUI);

private:
    struct TCommandEntry
    {
        UINT first, last;
        std::function<void(UINT)> handler;
    };
    struct TUpdateEntry
    {
        UINT first, last;
        std::function<void(CCmdUI*)> handler;
    };
    std::vector<TCommandEntry> m_commands;
    std::vector<TUpdateEntry> m_updates;
};
