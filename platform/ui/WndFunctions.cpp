/*
 * Wraps window and pointer services as plain functions that take a CWnd pointer and the program's
 * POINT and RECT. Those taking a window accept null, and a window without a widget counts as
 * absent. Pointer position and event pumping come from CMouseState, while the rest goes through
 * the window or its widget.
 */
#include "platform/ui/WndFunctions.h"

#include "platform/ui/MouseState.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/Wnd.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

POINT GetCursorScreenPos()
{
    QPoint p = CMouseState::GetCursorPos();
    return POINT{p.x(), p.y()};
}

RECT GetWindowScreenRect(const CWnd* window)
{
    QWidget* widget = window ? window->GetWidget() : nullptr;
    if (!widget)
        return RECT{0, 0, 0, 0};
    // A top-level widget's frame is already in screen coordinates, but a child's geometry is
    // relative to its parent, so its origin is mapped instead.
    QRect r = widget->isWindow() ? widget->frameGeometry()
                                 : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    // The right and bottom edges lie one past the last pixel, while QRect::right() is the last
    // pixel: left 10 and width 100 give 110, not 109.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

POINT ScreenToClientOf(const CWnd* window, POINT screen)
{
    if (!window || !window->GetWidget())
        return screen;
    QPoint p = window->ScreenToClient(QPoint(screen.x, screen.y));
    return POINT{p.x(), p.y()};
}

void UpdateWindowOf(CWnd* window)
{
    if (window)
        window->UpdateWindow();
}

void PostMouseMove(CWnd* window, UINT flags, POINT client)
{
    QWidget* widget = window ? window->GetWidget() : nullptr;
    if (!widget)
        return;
    // Reverses the translation CWnd makes from Qt buttons and modifiers, so OnMouseMove receives
    // the same four flag bits again.
    Qt::MouseButtons buttons;
    if (flags & MK_LBUTTON)
        buttons |= Qt::LeftButton;
    if (flags & MK_RBUTTON)
        buttons |= Qt::RightButton;
    Qt::KeyboardModifiers modifiers;
    if (flags & MK_SHIFT)
        modifiers |= Qt::ShiftModifier;
    if (flags & MK_CONTROL)
        modifiers |= Qt::ControlModifier;
    QPointF local(client.x, client.y);
    QPointF global = widget->mapToGlobal(local);
    // Qt drops events still queued for a widget when the widget goes.
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseMove, local, global,
                                                        Qt::NoButton, buttons, modifiers));
}

void PumpWindowEvents(int ms)
{
    CMouseState::PumpFor(ms);
}

bool HasMouseCapture(const CWnd* window)
{
    QWidget* widget = window ? window->GetWidget() : nullptr;
    // Asks Qt for the actual grabber, so a window whose grab was taken over by another widget gets
    // false.
    return widget && QWidget::mouseGrabber() == widget;
}

void ReleaseMouseCaptureOf(CWnd* window)
{
    // The test also rules out a null window before the call.
    if (HasMouseCapture(window))
        window->ReleaseCapture();
}
