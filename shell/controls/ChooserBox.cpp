/*
 * Copies a chooser list's items into the pop-up box, but leaves drawn texts to the list itself,
 * which must therefore outlive the box.
 */
#include "shell/controls/ChooserBox.h"

#include "sequencer/ChooserMenu.h"

#include <cstring>

bool CChooserBox::Fill()
{
    if (m_menu.GetItemCount() <= 0 || !SetItemCount(m_menu.GetItemCount()))
        return false;
    for (int16_t i = 0; i < m_menu.GetItemCount(); ++i) {
        const TChooserItem* from = m_menu.GetItem(i);
        TMenuBoxItem* to = GetItem(i);
        if (!from || !to)
            return false;
        to->enabled = from->enabled;
        to->tag = from->tag;
        to->data = from->data;
        // Copies the destination's full size, so the source buffer must not be smaller.
        std::memcpy(to->text, from->text, sizeof to->text);
    }
    m_prefixLength = m_menu.m_numberWidth;
    return true;
}

void CChooserBox::GetItemText(int16_t item, std::string& text)
{
    m_menu.GetItemText(item, text);
}
