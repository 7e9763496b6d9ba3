#pragma once
// A window of the program over a Qt widget: the widget's mouse, key, paint, size and timer events
// arrive in the program's handlers, and commands go along the command route. A window that
// draws outside paint events draws into its backing image, which the paint event copies to the
// screen.
#include "platform/ui/CmdTarget.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <map>
#include <memory>

class QKeyEvent;
class QWidget;
class QTimer;
class QPainter;
class CWndHook;
class CDC;

class CWnd : public CCmdTarget
{
public:
    CWnd();
    ~CWnd() override;

    QWidget* GetWidget() const { return m_widget; }
    // The window object of a widget made or attached by one, or null.
    static CWnd* FromWidget(const QWidget* widget);
    // Makes this object the program's side of widget (which it then owns unless owned by a Qt
    // parent). Events of the widget reach the handlers below.
    void Attach(QWidget* widget);
    // Creates a plain child window (a light-weight drawing surface) in parent.
    bool CreateChild(CWnd* parent, const QRect& rect);
    // Events of a child widget made outside the window's own controls reach its handlers too.
    void HookChild(QWidget* child);
    void DestroyWindow();

    void ShowWindow(bool show);
    bool IsWindowVisible() const;
    void MoveWindow(const QRect& rect);
    QRect GetClientRect() const;
    QPoint ClientToScreen(QPoint p) const;
    QPoint ScreenToClient(QPoint p) const;
    void SetFocus();
    void Invalidate();
    void UpdateWindow();

    // The backing image, as large as the client area; drawing into it and then Invalidate shows it.
    QImage& GetBackingImage();
    void SetUsesBackingImage(bool on) { m_usesBacking = on; }
    // A device context drawing into the backing image (call Invalidate to show what it drew).
    std::unique_ptr<CDC> GetDC();

    // Takes the mouse capture; a window of the program that held it hears OnCaptureChanged.
    void SetCapture();
    void ReleaseCapture();

    // Starts (or restarts) timer id; OnTimer (id) runs every ms milliseconds.
    int SetTimer(int id, int ms);
    void KillTimer(int id);

    // Sends a command along the route from this window.
    virtual bool OnCommand(UINT id);

    // Event handlers; points are client coordinates, flags MK_* bits.
    virtual void OnPaint(QPainter& painter);
    virtual void OnSize(int cx, int cy);
    virtual void OnTimer(int id);
    virtual void OnLButtonDown(UINT flags, QPoint point);
    virtual void OnLButtonUp(UINT flags, QPoint point);
    virtual void OnLButtonDblClk(UINT flags, QPoint point);
    virtual void OnRButtonDown(UINT flags, QPoint point);
    virtual void OnMouseMove(UINT flags, QPoint point);
    virtual void OnKeyDown(UINT vk, UINT flags);
    virtual void OnChar(UINT ch, UINT flags);
    // The mouse capture this window took went elsewhere: another window took it, a popup opened,
    // or this window's top-level window stopped being the active one (a dialog, a message box or
    // another program came up). The capture is already gone; a drag ends here as with Escape.
    virtual void OnCaptureChanged();
    virtual void OnDestroy();

    // The virtual key code of a Qt key (0 when it has none).
    static UINT VirtualKeyOfQtKey(int qtKey);
    // Whether the key is one of the numeric pad's (its messages carry kKeyExtended): told by the
    // key, so the pad's Enter is never mistaken for the main Enter or a typed character.
    static bool IsKeypadKey(const QKeyEvent& key);

protected:
    friend class CWndHook;
    // Ends this window's hold of the capture when it is gone (or, with gone false, when another
    // widget holds the mouse now): OnCaptureChanged.
    void LoseCaptureIf(bool gone);
    // True when the event was taken by the program's handlers.
    virtual bool HandleWidgetEvent(QWidget* widget, class QEvent* event);

    QWidget* m_widget = nullptr;
    CWndHook* m_hook = nullptr;
    std::map<int, QTimer*> m_timers;
    QImage m_backing;
    bool m_usesBacking = false;
};
