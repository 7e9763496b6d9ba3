#pragma once
// CToolBox: a floating, dockable tool bar of picture buttons, the base of the palettes and of the
// text style bar. It knows the command of its first button (the tool-bar resource, which fixes its
// range of one hundred commands), its tool id, its buttons per row and how many buttons it has,
// and keeps the state of each button by index. A press on the bar reads the modifier keys, closes
// the active number field and tells a single from a double click (gClickState).
//
// What holds: a button index outside 0 .. GetButtonCount() - 1 is never acted on.
#include "shell/panes/ZinToolBar.h"

#include <cstdint>

class CToolBtn;

class CToolBox : public CZinToolBar
{
public:
    CToolBox();
    ~CToolBox() override;

    void SetBarBorders(int left, int top, int right, int bottom);
    int16_t GetButtonCount() const { return m_buttonCount; }
    int16_t GetFirstCommand() const { return m_firstCommand; }
    int16_t GetToolId() const { return m_toolId; }
    int16_t GetCurrentIndex() const { return m_currentIndex; }

    // Button state by item index.
    void CheckButton(int index, bool on);
    bool IsButtonChecked(int index) const;
    bool IsButtonEnabled(int index) const;
    void EnableButton(int index, bool on);
    // The first button whose rectangle holds the client point, -1 for none.
    int HitButton(int x, int y) const;

    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnLButtonDblClk(UINT flags, QPoint point) override;
    void OnRButtonDown(UINT flags, QPoint point) override;

protected:
    // What a subclass's own creation sets once the resource is loaded.
    void SetUpButtons(int16_t firstCommand, int16_t toolId, int16_t perRow);

    CToolBtn* m_toolButton = nullptr;
    int16_t m_firstCommand = 0;
    int16_t m_perRow = 1;
    int16_t m_buttonCount = 0;
    int16_t m_toolId = 0;
    int16_t m_currentIndex = 0;
    int16_t m_scrollOffset = 0;
};
