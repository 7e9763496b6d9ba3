#include "platform/ui/View.h"

#include "platform/ui/Document.h"

bool CView::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI)
{
    if (DispatchOwn(id, code, cmdUI))
        return true;
    return m_document && m_document->OnCmdMsg(id, code, cmdUI);
}
