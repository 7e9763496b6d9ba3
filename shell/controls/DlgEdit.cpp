#include "shell/controls/DlgEdit.h"

#include "platform/ui/MouseState.h"
#include "shell/controls/StdDlg.h"

#include <cstdlib>

bool CDlgEdit::OnLButtonDown()
{
    if (!m_owner)
        return false;
    m_owner->CloseField();
    // Watch the pointer: a vertical movement first starts a drag; a horizontal one or a release
    // ends the watch.
    bool drag = false;
    QPoint start = CMouseState::GetCursorPos();
    while (CMouseState::IsMouseButtonDown()) {
        QPoint p = CMouseState::GetCursorPos();
        if (p.y() != start.y()) {
            drag = true;
            break;
        }
        if (p.x() != start.x())
            break;
        CMouseState::PumpFor(5);
    }
    bool moved = false;
    if (drag) {
        m_owner->SetCapture();
        moved = m_owner->DragNumberField(m_id, m_kind, m_min, m_max, m_blank);
        m_owner->ReleaseCapture();
    }
    m_owner->m_currentControl = m_id;
    if (moved)
        m_owner->OnControl(m_id);
    return moved;
}
