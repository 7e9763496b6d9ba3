#pragma once
// CTonePane: a chooser button of the chord palette: it shows the text of its chosen item and
// drops its menu below it when clicked; a choice goes to the palette.
#include "shell/panes/MenuBtn.h"

#include <cstdint>

class CChordWnd;

class CTonePane : public CMenuBtn
{
public:
    bool Create(CWnd* parent, const QRect& rect, uint32_t id, int16_t menuId, CChordWnd* palette);
    using CMenuBtn::Create;

    int16_t GetMenuId() const { return m_menuId; }
    int16_t GetChoice() const { return m_choice; }
    void SetChoice(int16_t choice, const char* label);

protected:
    void SendCommand() override;

private:
    int16_t m_menuId = 0;
    int16_t m_choice = 0;
    CChordWnd* m_palette = nullptr;
};
