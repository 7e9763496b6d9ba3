#pragma once
// CToolBtn: a button of the main tool bar that stands for one tool: its command id is the tool id.
// A click makes its tool current; a palette button shows the picture of its palette's current
// button, and held down for a moment it opens the palette as a popup under itself. Pressed, it
// lets its palette publish the tool; released, the palette's buttons are all unchecked.
#include "shell/panes/PaneBtn.h"

class CToolBox;

class CToolBtn : public CPaneBtn
{
public:
    // Ticks (1/60 s) a palette button must be held before its palette opens.
    static constexpr int kHoldTicks = 8;

    bool Create(CWnd* parent, const QRect& rect, int16_t toolId, int16_t bitmapId,
                CToolBox* palette);
    using CPaneBtn::Create;
    CToolBox* GetPalette() const { return m_palette; }
    void SetPalette(CToolBox* palette) { m_palette = palette; }
    int16_t GetToolId() const { return int16_t(m_commandId); }
    // The palette makes its button index current (nothing without a palette).
    void SelectButton(int16_t index);

    void OnClick(int x, int y) override;
    void SetUp() override;
    void SetDown() override;

protected:
    CToolBox* m_palette = nullptr;
};
