#pragma once
// The controller list: 128 controller names of the instrument at an output port position and
// channel, each after its number (controllers count from 0).
#include "sequencer/ChooserMenu.h"

class CCtrlMenu : public CChooserMenu
{
public:
    CCtrlMenu(int16_t port, int16_t channel) : m_port(port), m_channel(channel) {}

    void GetItemText(int item, std::string& text) override;

private:
    int16_t m_port;    // the output port's position in its list
    int16_t m_channel; // 0-15
};
