#include "platform/ui/MDIFrameWnd.h"

#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

CMDIFrameWnd::CMDIFrameWnd() = default;

CMDIFrameWnd::~CMDIFrameWnd()
{
    std::vector<CMDIChildWnd*> children;
    children.swap(m_children);
    for (CMDIChildWnd* child : children)
        delete child;
}

bool CMDIFrameWnd::LoadFrame(UINT resourceId)
{
    CFrameWnd::LoadFrame(resourceId);
    m_area = new QMdiArea;
    GetMainWindow()->setCentralWidget(m_area);
    return true;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    QMdiSubWindow* active = m_area ? m_area->activeSubWindow() : nullptr;
    if (!active && m_area && !m_area->subWindowList().isEmpty())
        active = m_area->currentSubWindow();
    for (CMDIChildWnd* child : m_children)
        if (child->GetSubWindow() == active && active)
            return child;
    // Offscreen or before the first activation: the newest child counts as active.
    return m_children.empty() || active ? nullptr : m_children.back();
}

CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

void CMDIFrameWnd::AddChild(CMDIChildWnd* child)
{
    m_children.push_back(child);
}

void CMDIFrameWnd::RemoveChild(CMDIChildWnd* child)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

bool CMDIFrameWnd::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI)
{
    if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, code, cmdUI))
        return true;
    if (DispatchOwn(id, code, cmdUI))
        return true;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, cmdUI);
}
