#pragma once
// The General MIDI program list: 128 program names, each after its number (programs count from
// 1), with a first entry "None" when asked.
#include "sequencer/ChooserMenu.h"

class CGMPopup : public CChooserMenu
{
public:
    explicit CGMPopup(bool withNone) : m_withNone(withNone) {}

    void GetItemText(int item, std::string& text) override;

private:
    bool m_withNone;
};
