#pragma once
// CToolBtn: a button of the main tool bar that stands for one tool: its command id is the tool id.
// A click makes its tool current; a palette button shows the picture of its palette's current
// button. (The palettes come with the tool box; until then a tool button has none, and holding
// it opens nothing.)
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
    int16_t GetToolId() const { return int16_t(m_commandId); }
    // The palette makes its button index current (nothing without a palette).
    void SelectButton(int16_t index);

    void OnClick(int x, int y) override;
    void SetUp() override;
    void SetDown() override;

protected:
    CToolBox* m_palette = nullptr;
};
