#pragma once
// The main frame with an MDI area: commands go first to the active MDI child (its view, the view's
// document, the child), then to the main frame, then to the application.
#include "platform/ui/FrameWnd.h"

#include <memory>
#include <vector>

class CMDIChildWnd;
class QMdiArea;

class CMDIFrameWnd : public CFrameWnd
{
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;
    bool LoadFrame(UINT resourceId) override;

    QMdiArea* GetMdiArea() const { return m_area; }
    CMDIChildWnd* MDIGetActive() const;
    CView* GetActiveView() const override;

    // The frame keeps its children; a closed child is released here.
    void AddChild(CMDIChildWnd* child);
    void RemoveChild(CMDIChildWnd* child);
    const std::vector<CMDIChildWnd*>& Children() const { return m_children; }

    bool OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) override;

private:
    QMdiArea* m_area = nullptr;
    std::vector<CMDIChildWnd*> m_children;
};
