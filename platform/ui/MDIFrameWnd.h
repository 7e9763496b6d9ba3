#pragma once
// The main frame with an MDI area: commands go first to the active MDI child (its view, the view's
// document, the child), then to the main frame, then to the application.
#include "platform/ui/FrameWnd.h"

#include <QMdiArea>
#include <QPointer>

#include <memory>
#include <vector>

class CMDIChildWnd;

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
    // Owned by the main window, which may go first at the end: the pointer follows it to null.
    QPointer<QMdiArea> m_area;
    std::vector<CMDIChildWnd*> m_children;
};
