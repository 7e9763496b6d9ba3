/*
 * Has the widget tree paint itself into a pixmap and returns an image.
 */
#include "platform/ui/WindowGrab.h"

#include "platform/ui/Wnd.h"

#include <QPixmap>
#include <QWidget>

QImage GrabWindow(const CWnd& window)
{
    QWidget* widget = window.GetWidget();
    if (!widget)
        return QImage();
    return widget->grab().toImage();
}
