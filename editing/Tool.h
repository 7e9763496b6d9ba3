#pragma once
// The base of the mouse tools of the performance window's views (the piano roll's and the
// controller lanes'). Unlike the score's drag tasks these tools are not tasks: a view owns its
// current tool and hands it its own mouse, cancel-mode, modifier and timer messages one by one,
// passing itself first, with the message's key flags (MK_*) and the point in the view's client
// coordinates; each tool says what a press, a move and a release mean in that view. The base
// keeps the tool's mouse pointer and gives every message a harmless default.
//
// What holds: a tool never lets go of a mouse capture that another window holds; a tool that goes
// while its pointer is shown leaves the standard arrow shown, and it never changes a pointer that
// is not its own.
#include "platform/WinTypes.h"

class CWnd;

class CTool
{
public:
    // A tool without a pointer of its own.
    static constexpr int kNoCursor = -1;

    // cursor: the pointer resource the tool shows over its view, or kNoCursor.
    explicit CTool(int cursor = kNoCursor);
    virtual ~CTool();
    CTool(const CTool&) = delete;
    CTool& operator=(const CTool&) = delete;

    // Nothing here.
    virtual void OnLButtonDown(CWnd* view, UINT flags, int x, int y);
    // Nothing here; kept for a mouse message no view sends.
    virtual void OnMouseSpare(CWnd* view, UINT flags, int x, int y);
    // Nothing here.
    virtual void OnLButtonDblClk(CWnd* view, UINT flags, int x, int y);
    // Shows the tool's pointer.
    virtual void OnMouseMove(CWnd* view, UINT flags, int x, int y);
    // The view lets go of the mouse when it holds it (the view has already cleared its own
    // button-down state).
    virtual void OnLButtonUp(CWnd* view, UINT flags, int x, int y);
    // The same as a release: the view lets go of the mouse when it holds it.
    virtual void OnCancelMode(CWnd* view);
    // Nothing here.
    virtual void OnModifierChange(CWnd* view, int value);
    // Nothing here; the views call it from their timer while a drag is under way (scrolling).
    virtual void OnTimer(CWnd* view, int timerId);

    // Makes the tool's pointer the shown one; without a pointer the shown one stays.
    void SetCursor();
    int GetCursor() const { return m_cursor; }

private:
    int m_cursor; // pointer resource number, or kNoCursor
};
