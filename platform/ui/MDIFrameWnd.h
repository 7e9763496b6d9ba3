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

    // The help commands: the contents (kCmdHelpFinder, and kCmdDefaultHelp), help on what is
    // active (kCmdHelp: the modal dialog's topic, else the frame's) and help on what the next
    // click meets (kCmdContextHelp: the pointer shows the help cursor until a click or Escape).
    void OnHelpFinder();
    void OnHelp();
    void OnContextHelp();
    bool IsInContextHelp() const { return !m_contextHelp.isNull(); }
    // The topic of what lies under a click in context help mode.
    DWORD GetHelpContextAt(QWidget* widget) const;

private:
    // Owned by the main window, which may go first at the end: the pointer follows it to null.
    QPointer<QMdiArea> m_area;
    QPointer<QObject> m_contextHelp; // the click catcher while context help mode lasts
    UINT m_helpId = 0;               // the frame's resource id: its help topic
    std::vector<CMDIChildWnd*> m_children;
};
