/*
 * Translates between a Qt widget's state and geometry and the stored WINDOWPLACEMENT record.
 * Reading and restoring mirror each other around the normal rectangle, and IsOnAnyScreen lets a
 * caller test such a rectangle against the present screens.
 */
#include "platform/ui/WindowPlacement.h"

#include "platform/ui/Wnd.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

bool GetWindowPlacement(const CWnd* window, WINDOWPLACEMENT& placement)
{
    QWidget* widget = window ? window->GetWidget() : nullptr;
    if (!widget)
        return false;
    placement = WINDOWPLACEMENT{};
    placement.length = sizeof(WINDOWPLACEMENT);
    // The order matters: a hidden window that is also maximised is recorded as maximised, not as
    // hidden.
    if (widget->isMinimized())
        placement.showCmd = SW_SHOWMINIMIZED;
    else if (widget->isMaximized())
        placement.showCmd = SW_SHOWMAXIMIZED;
    else if (widget->isHidden())
        placement.showCmd = SW_HIDE;
    else
        placement.showCmd = SW_SHOWNORMAL;
    // The normal rectangle is the one the window returns to, also while it is maximised.
    QRect normal = widget->isMinimized() || widget->isMaximized() ? widget->normalGeometry()
                                                                  : widget->geometry();
    if (!normal.isValid())
        normal = widget->geometry();
    // RECT's right and bottom lie one past the last pixel, whereas QRect::right() is the last
    // pixel itself. Left 100 and width 300 give right 400.
    placement.rcNormalPosition = RECT{normal.left(), normal.top(), normal.left() + normal.width(),
                                      normal.top() + normal.height()};
    return true;
}

bool SetWindowPlacement(CWnd* window, const WINDOWPLACEMENT& placement)
{
    QWidget* widget = window ? window->GetWidget() : nullptr;
    if (!widget)
        return false;
    const RECT& r = placement.rcNormalPosition;
    // An empty rectangle leaves the geometry alone; the show command still applies.
    if (!IsRectEmpty(r)) {
        // Restored first, so the rectangle is applied to the normal state before the show command
        // sets the final one.
        if (widget->isMinimized() || widget->isMaximized())
            widget->showNormal();
        widget->setGeometry(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    }
    switch (placement.showCmd) {
    case SW_HIDE:
        widget->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        widget->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        widget->showMaximized();
        break;
    default:
        widget->showNormal();
        break;
    }
    return true;
}

bool IsOnAnyScreen(const RECT& rect)
{
    if (IsRectEmpty(rect))
        return false;
    const QRect area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Without a GUI application there are no screens to ask, so one of 1024 x 768 is assumed: a
    // rectangle starting at x = 1024 misses it, one at 1023 can still share a column.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return area.intersects(QRect(0, 0, 1024, 768));
    for (QScreen* screen : QGuiApplication::screens())
        if (area.intersects(screen->geometry()))
            return true;
    return false;
}
