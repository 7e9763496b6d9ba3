/*
 * Forwards widget events to the owner; after Detach, events pass through unhandled.
 */
#include "platform/ui/WndHook.h"

#include "platform/ui/Wnd.h"

#include <QWidget>

bool CWndHook::eventFilter(QObject* watched, QEvent* event)
{
    if (m_owner && watched->isWidgetType())
        return m_owner->HandleWidgetEvent(static_cast<QWidget*>(watched), event);
    return false;
}
