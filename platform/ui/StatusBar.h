#pragma once
// The status bar along the bottom of the main frame: a row of panes, each with an id, a style and
// a width. A pane shows the text given to it, at first the string of its id (the text also sizes
// the pane when no width is given); the stretching pane takes the room the others leave; the pane
// with id 0 is the message line, where the frame shows the prompts of menu items and buttons.
// Windows of the program's own (buttons, number fields) may stand in the panes (GetItemRect).
//
// What holds: pane i's rectangle depends only on the panes before it, except the stretching
// pane, which ends where the panes after it begin.
#include "platform/ui/ControlBar.h"
#include "resources/CommandIds.h"

#include <string>
#include <vector>

class QStatusBar;

// Pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;
// The bar id of the main frame's status bar: the id of the command that shows and hides it.
constexpr UINT AFX_IDW_STATUS_BAR = kCmdStatusBar;

class CStatusBar : public CControlBar
{
public:
    static constexpr int kHeight = 22;    // pixels
    static constexpr int kPaneBorder = 2; // pixels inside each side of a pane's edge
    static constexpr int kPaneGap = 2;    // pixels between two panes

    CStatusBar();
    ~CStatusBar() override;

    // Makes the bar at the bottom of the frame, shown, with the bar id.
    bool Create(CFrameWnd* frame, DWORD style, UINT id);
    // One pane per id; each shows the string of its id (none for 0), as wide as that text.
    bool SetIndicators(const UINT* ids, int count);
    int GetCount() const { return int(m_panes.size()); }
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneText(int index, const std::string& text);
    std::string GetPaneText(int index) const;
    // The pane's rectangle in the bar's client coordinates (empty for a bad index).
    RECT GetItemRect(int index) const;
    // The width in pixels of a text in the bar's font.
    int GetTextWidth(const std::string& text) const;

    QWidget* GetBarWidget() const override;
    bool CanFloat() const override { return false; }

protected:
    void OnPaint(QPainter& painter) override;
    void OnSize(int cx, int cy) override;
    void PlaceDocked(QMainWindow* window, EPlace side) override;
    void TakeFromMainWindow(QMainWindow*) override {}

private:
    struct TPane
    {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        std::string text;
    };
    std::vector<TPane> m_panes;
    QStatusBar* m_bar = nullptr;
};
