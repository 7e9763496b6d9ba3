/*
 * Keeps separate lists of command and update handlers, each entry covering an inclusive id range,
 * and searches them in order of registration. The code given to OnCmdMsg picks the list.
 */
#include "platform/ui/CmdTarget.h"

#include "platform/ui/CmdUI.h"

bool CCmdTarget::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI)
{
    return DispatchOwn(id, code, cmdUI);
}

void CCmdTarget::AddCommand(UINT id, std::function<void()> handler)
{
    m_commands.push_back({id, id, [h = std::move(handler)](UINT) { h(); }});
}

void CCmdTarget::AddCommandRange(UINT first, UINT last, std::function<void(UINT)> handler)
{
    m_commands.push_back({first, last, std::move(handler)});
}

void CCmdTarget::AddUpdate(UINT id, std::function<void(CCmdUI*)> handler)
{
    m_updates.push_back({id, id, std::move(handler)});
}

void CCmdTarget::AddUpdateRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler)
{
    m_updates.push_back({first, last, std::move(handler)});
}

bool CCmdTarget::DispatchOwn(UINT id, int code, CCmdUI* cmdUI)
{
    if (code == CN_UPDATE_COMMAND_UI) {
        for (const TUpdateEntry& entry : m_updates)
            if (id >= entry.first && id <= entry.last && cmdUI) {
                // Reset before each handler; one that sets it again passes the request to the next
                // matching entry, and after the last one the request counts as unhandled.
                cmdUI->m_bContinueRouting = false;
                entry.handler(cmdUI);
                if (!cmdUI->m_bContinueRouting)
                    return true;
            }
        return false;
    }
    for (const TCommandEntry& entry : m_commands)
        if (id >= entry.first && id <= entry.last) {
            // Another code, such as CN_PROBE, still answers true for a registered id but runs
            // nothing.
            if (code == CN_COMMAND) {
                // A handler may end its own object (Close): it runs from a copy.
                const std::function<void(UINT)> handler = entry.handler;
                handler(id);
            }
            return true;
        }
    return false;
}
