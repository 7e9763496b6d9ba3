#pragma once
// A chooser's list (sequencer/ChooserMenu.h) shown as a pop-up list box: the box takes the
// list's items and asks it for their texts as it draws them.
#include "shell/controls/MenuBox.h"

class CChooserMenu;

class CChooserBox : public CMenuBox
{
public:
    explicit CChooserBox(CChooserMenu& menu) : m_menu(menu) {}

    // Copies the list's items and number column into the box; false for an empty list.
    bool Fill();
    void GetItemText(int16_t item, std::string& text) override;

private:
    CChooserMenu& m_menu;
};
