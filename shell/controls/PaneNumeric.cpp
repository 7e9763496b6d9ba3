/*
 * Sends the field's drawing to its pane and wraps the base behaviour in hooks: begin before the
 * drag, change and end after the base has finished.
 */
#include "shell/controls/PaneNumeric.h"

#include "shell/controls/NumericPane.h"

void CPaneNumeric::Draw()
{
    if (m_pane)
        m_pane->DrawField();
}

int16_t CPaneNumeric::TrackDrag()
{
    if (m_pane)
        m_pane->OnBeginEdit();
    return CNumeric::TrackDrag();
}

void CPaneNumeric::Close()
{
    CNumeric::Close();
    if (m_pane)
        m_pane->OnEndEdit();
}

void CPaneNumeric::SetValue(int16_t value)
{
    CNumeric::SetValue(value);
    if (m_pane)
        m_pane->OnValueChanged();
}
