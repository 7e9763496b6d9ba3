#pragma once
// CToolBox: a floating, dockable tool bar of picture buttons, the base of the palettes and of the
// text style bar. It knows the command of its first button (the tool-bar resource, which fixes its
// range of one hundred commands), its tool id, its buttons per row and how many buttons it has,
// and keeps the state of each button by index. A press on the bar reads the modifier keys, closes
// the active number field and tells a single from a double click (gClickState).
//
// A palette (made with the Create below) keeps the clicks on its buttons for itself: exactly one
// button is current and shown checked while its tool is the current tool; choosing a button makes
// it current, shows its picture on the palette's button of the main tool bar and makes the
// palette's tool the program's current tool, which publishes the tool id and the button's code
// (ActivateTool). Held down, the main tool bar's button opens the palette as a cell popup
// (ShowPopup) that may be torn off as the floating palette.
//
// What holds: a button index outside 0 .. GetButtonCount() - 1 is never acted on.
#include "shell/panes/ZinToolBar.h"

#include <QPoint>

#include <cstdint>
#include <memory>
#include <string>

class CToolBtn;
class CToolPopup;

class CToolBox : public CZinToolBar
{
public:
    CToolBox();
    ~CToolBox() override;

    // Makes the palette of tool toolId from tool-bar resource `resource` under the frame: hidden,
    // floating with its top left at the screen point, perRow buttons to a row, titled with the
    // tip line of the tool's string, tied to the main tool bar's button of the tool. False when
    // the bar or its resource cannot be made.
    bool Create(CFrameWnd* frame, QPoint point, UINT resource, int16_t toolId, int16_t perRow);
    using CZinToolBar::Create;

    void SetBarBorders(int left, int top, int right, int bottom);
    int16_t GetButtonCount() const { return m_buttonCount; }
    int16_t GetFirstCommand() const { return m_firstCommand; }
    int16_t GetToolId() const { return m_toolId; }
    int16_t GetCurrentIndex() const { return m_currentIndex; }
    int16_t GetScrollOffset() const { return m_scrollOffset; }
    int16_t GetPerRow() const { return m_perRow; }
    CToolBtn* GetToolButton() const { return m_toolButton; }

    // Button state by item index.
    virtual void CheckButton(int index, bool on);
    bool IsButtonChecked(int index) const;
    bool IsButtonEnabled(int index) const;
    void EnableButton(int index, bool on);
    // The first button whose rectangle holds the client point, -1 for none.
    int HitButton(int x, int y) const;
    // The button of a command of the palette, -1 for none.
    int IndexOfCommand(UINT command) const;

    // Makes the button current without making the palette's tool current (the start state).
    void SetStartButton(int index)
    {
        if (index >= 0 && index < m_buttonCount)
            m_currentIndex = int16_t(index);
    }
    // Chooses the button of the command (as a click on it does).
    void SelectCommand(UINT command);
    // Makes the button current and checked and the palette's tool the current tool.
    virtual void SelectButton(int index);
    // Unchecks every button (the tool is no longer current).
    void ReleaseAll();
    // Publishes the palette's tool: gToolId, gToolButton (the code of the current button) and
    // gEntryMode; the current button is checked.
    virtual void ActivateTool();
    // A press on the palette at a client point (gClickState says single or double): the button
    // under it is chosen.
    virtual void OnButtonPress(int x, int y, UINT flags);
    // The tip and the status-bar prompt of a button; false when it has none.
    virtual bool OnToolTipText(int index, std::string& tip, std::string& prompt) const;

    // The palette as a cell popup with its top left at the screen point: a chosen cell chooses
    // its button; dragged off, the palette floats where it was dropped and is shown.
    void ShowPopup(int x, int y);
    // The popup ShowPopup tracks, and the cell it preselects (-1 none); null when it cannot be
    // made.
    virtual std::unique_ptr<CToolPopup> MakePopup(int16_t& cell);

    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnLButtonDblClk(UINT flags, QPoint point) override;
    void OnRButtonDown(UINT flags, QPoint point) override;

protected:
    // What a subclass's own creation sets once the resource is loaded.
    void SetUpButtons(int16_t firstCommand, int16_t toolId, int16_t perRow);
    bool ButtonStatesFromFrame() const override { return !m_palette; }
    bool ButtonsTakeClicks() const override { return !m_palette; }
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;
    // What a cell chosen in the palette's popup does: its button is chosen.
    virtual void OnPopupChoice(CToolPopup& popup, int16_t cell);
    // The button's index in the palette's resource before any button was left out (the code
    // the tools know the button by).
    int16_t RemapToolIndex(int16_t index) const { return index; }

    CToolBtn* m_toolButton = nullptr;
    int16_t m_firstCommand = 0;
    int16_t m_perRow = 1;
    int16_t m_buttonCount = 0;
    int16_t m_toolId = 0;
    int16_t m_currentIndex = 0;
    int16_t m_scrollOffset = 0;
    bool m_palette = false;
    int m_hoverIndex = -1;
};
