#pragma once
// CToolPopup: a palette of the tool box shown as a cell popup under its button on the main tool
// bar. Its cells are the palette's buttons with their pictures, numbered along the rows, raised,
// and a cell may be chosen only while its button is enabled. Dragged off, it tears the palette
// off (WasTornOff, with the point the palette goes to).
#include "shell/controls/Popup.h"

class CToolBox;

class CToolPopup : public CPopup
{
public:
    // Ties the popup to its palette and turns on row numbering, raised cells and tear-off.
    void SetUpForPalette(CToolBox* palette);
    CToolBox* GetPalette() const { return m_palette; }
    // After Track: whether the popup was dragged off as a floating palette.
    bool WasTornOff() const { return m_tearOffPoint != kNoTearOff; }

    bool IsCellEnabled(int16_t cell) override;

protected:
    static constexpr QPoint kNoTearOff{-32768, -32768};
    CToolBox* m_palette = nullptr;
};
