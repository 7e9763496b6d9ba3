/*
 * Hands a click on to the status bar if a document is set.
 */
#include "shell/panes/SBMenu.h"

#include "shell/panes/StatBar.h"

void CSBMenu::OnClick(int, int, UINT)
{
    if (!m_document)
        return;
    if (CStatBar* bar = CStatBar::Get())
        bar->RunMenu(*this);
}
