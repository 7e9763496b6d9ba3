#pragma once
// CClefMenu: the clef picker's popup: fourteen cells in two rows, each a short five-line staff
// with one clef on it in the music font, clefs 0 and 1 in the first column, 2 and 3 in the
// second, and so on. The percussion clefs (11, 12) and tablature (13) can be chosen only when
// every clef is allowed.
#include "shell/controls/Popup.h"

class CClefMenu : public CPopup
{
public:
    static constexpr int16_t kFirstPercussionClef = 11;
    static constexpr int16_t kTablatureClef = 13;

    void SetAllowAll(bool on) { m_allowAll = on ? 1 : 0; }
    void DrawCell(int16_t cell, const RECT& rect) override;
    bool IsCellEnabled(int16_t cell) override;

private:
    int16_t m_allowAll = 0;
};
