/*
 * Builds each controller row's text when asked, from CDevices::GetControllerName, leaving the
 * stored texts unused.
 */
#include "sequencer/CtrlMenu.h"

#include "foundation/NumberedLabel.h"
#include "sequencer/Devices.h"

void CCtrlMenu::GetItemText(int item, std::string& text)
{
    char name[64] = {};
    CDevices::GetControllerName(m_port, m_channel, item, name);
    text = FormatNumberedLabel(name, item, kLabelWidth);
}
