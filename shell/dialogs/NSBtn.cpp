/*
 * Turns a click into the button's command on its owner; without an owner the click does nothing.
 */
#include "shell/dialogs/NSBtn.h"

#include "shell/dialogs/NoteSize.h"

void CNSBtn::OnClick(int, int)
{
    if (m_owner)
        m_owner->OnCommand(UINT(m_commandId));
}
