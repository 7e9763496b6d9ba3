/*
 * Compares the id of one held request with the ids a handler names and forwards the matching calls
 * to it. The single-id enable and disable calls go through EnableEntry, which treats popup entries
 * apart, while the range calls address the request directly.
 */
#include "editing/CmdUIFilter.h"

#include "platform/ui/Menu.h"

CCmdUIFilter::CCmdUIFilter(CCmdUI* request, int32_t enable) : m_request(request)
{
    if (enable != -1 && m_request)
        m_request->Enable(enable != 0);
}

void CCmdUIFilter::EnableEntry(bool enable)
{
    // The request is used here without a null test, so callers must have tested it.
    if (m_request->m_pSubMenu && m_request->m_pMenu) {
        // Popup entries are greyed by their position; the request itself leaves them alone.
        m_request->m_pMenu->EnableMenuItem(m_request->m_nIndex,
                                           MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
        return;
    }
    m_request->Enable(enable);
}

void CCmdUIFilter::EnableIf(UINT id)
{
    if (m_request && m_request->m_nID == id)
        EnableEntry(true);
}

void CCmdUIFilter::DisableIf(UINT id)
{
    if (m_request && m_request->m_nID == id)
        EnableEntry(false);
}

void CCmdUIFilter::GetMenuTextIf(UINT id, char* text)
{
    // The count of 257 includes the closing null, so text needs room for that many characters.
    if (m_request && text && m_request->m_nID == id && m_request->m_pMenu)
        m_request->m_pMenu->GetMenuString(m_request->m_nIndex, text, 257, MF_BYPOSITION);
}

void CCmdUIFilter::SetTextIf(UINT id, const char* text)
{
    if (m_request && m_request->m_nID == id && !m_request->m_pSubMenu)
        m_request->SetText(text);
}

void CCmdUIFilter::SetCheckIf(UINT id, int flag)
{
    // A flag of 2 also becomes 1, so the indeterminate state is not passed on.
    if (m_request && m_request->m_nID == id && !m_request->m_pSubMenu)
        m_request->SetCheck(flag != 0 ? 1 : 0);
}

void CCmdUIFilter::EnableRange(UINT first, UINT last)
{
    if (m_request && first <= m_request->m_nID && m_request->m_nID <= last)
        m_request->Enable(true);
}

void CCmdUIFilter::DisableRange(UINT first, UINT last)
{
    if (m_request && first <= m_request->m_nID && m_request->m_nID <= last)
        m_request->Enable(false);
}
