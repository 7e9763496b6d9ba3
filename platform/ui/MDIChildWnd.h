#pragma once
// An MDI child window: a real overlapping sub-window of the main frame's MDI area that holds one
// view. Its commands travel from the view (and so the document) to the child itself; the main
// frame then continues the route.
#include "platform/ui/FrameWnd.h"

#include <memory>

class CMDIFrameWnd;
class QMdiSubWindow;

class CMDIChildWnd : public CFrameWnd
{
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // Creates the sub-window in frame's MDI area, holding view (which the child then owns). A
    // child without a view lays its own windows out in the widget CreateViewWidget gives.
    bool Create(CMDIFrameWnd* frame, std::unique_ptr<CView> view, const char* title);
    QMdiSubWindow* GetSubWindow() const;
    CMDIFrameWnd* GetMDIFrame() const { return m_frame; }
    void MDIActivate();
    // Closes the sub-window; the child and its view are deleted afterwards.
    void CloseChild();

    bool OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) override;

protected:
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;
    // The widget the view is attached to, made in the child's client widget. The base gives the
    // client widget itself; a child that lays out more windows beside its view (rulers) gives a
    // widget of its own inside the client and places it.
    virtual QWidget* CreateViewWidget(QWidget* client);

private:
    CMDIFrameWnd* m_frame = nullptr;
    std::unique_ptr<CView> m_view;
};
