#pragma once
// Lets an update handler registered for a range of command ids speak about single ids: it wraps
// one command-state request and applies an enable, disable, check or text only when the
// request's id is the one named (or lies in the range named).
#include "platform/ui/CmdUI.h"

#include <cstdint>

class CCmdUIFilter
{
public:
    // Binds to request; enable other than -1 is applied at once.
    CCmdUIFilter(CCmdUI* request, int32_t enable);

    void EnableIf(UINT id);
    void DisableIf(UINT id);
    // Reads the item's current menu text (at most 256 characters) into text when id matches.
    void GetMenuTextIf(UINT id, char* text);
    void SetTextIf(UINT id, const char* text);
    void SetCheckIf(UINT id, int flag);
    void EnableRange(UINT first, UINT last);
    void DisableRange(UINT first, UINT last);

    CCmdUI* GetRequest() const { return m_request; }

private:
    void EnableEntry(bool enable);

    CCmdUI* m_request;
};
