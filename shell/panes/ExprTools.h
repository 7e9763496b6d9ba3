#pragma once
// CExprTools: the Expressions palette. Its first and last buttons scroll; the sixteen between
// show the names of the expression library's entries from scrollOffset on, so that button n
// stands for entry scrollOffset + n - 1 (a button past the library's end shows nothing). Choosing
// one publishes that entry as the tool's code; a double click edits the entry.
//
// What holds: the scroll buttons are never checked; the offset stays within 0 .. entries - 16
// (0 when the library has no more than sixteen entries).
#include "shell/panes/ToolBox.h"

#include <string>
#include <vector>

class CExprTools : public CToolBox
{
public:
    // Ticks (1/60 s) between two page steps while a scroll button is held.
    static constexpr int kScrollTicks = 6;

    void CheckButton(int index, bool on) override;
    void SelectButton(int index) override;
    void OnButtonPress(int x, int y, UINT flags) override;
    bool OnToolTipText(int index, std::string& tip, std::string& prompt) const override;
    std::unique_ptr<CToolPopup> MakePopup(int16_t& cell) override;
    // The idle update: the buttons show the library's names as they are now.
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;

    // The entries of the expression library (0 without one), and an entry's name ("" for none).
    static int GetEntryCount();
    static std::string GetEntryName(int entry);
    // Moves the first entry shown (kept within its range) and shows the names; the current
    // button follows its entry while that stays shown.
    void SetScrollOffset(int offset);
    // One page down (or up), as a press on a scroll button does.
    void ScrollPage(bool down);
    // The names the buttons show now.
    void ShowNames();

private:
    std::vector<std::string> m_shownNames;
};
