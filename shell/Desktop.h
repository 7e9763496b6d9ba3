#pragma once
// The program's main window: the MDI frame that holds one child window per open score. It is made
// once at start-up from resource 128 (menu and keys), remembers its placement in the settings from
// one run to the next ("WindowPlacement" under the program's key), lists the open windows in its
// Window menu and arranges them, and passes the navigation keys that reach it to the active number
// field.
//
// Its bars: the status bar at the bottom, the standard tool bar, the main tool bar and the
// transport bar side by side at the top; their places, and the floating sizes of the chord palette
// and the track list window, are saved under "Toolbars\Toolbar" when the window goes and
// restored at the end of start-up. "Status &Bar" (59393) shows and hides the status bar.
//
// What holds: a placement read from the settings is used only when it is sound (the record's
// length, a rectangle of positive size that lies at least partly on a screen); a window never
// starts minimised.
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WindowPlacement.h"
#include "resources/CommandIds.h"

#include <memory>
#include <string>

class CMainToolBar;
class CStatBar;
class CChordWnd;
class CDebugWnd;
class CTrackWnd;
class CTransport;
class CZinToolBar;

class CDesktop : public CMDIFrameWnd
{
public:
    // The open windows listed at the end of the Window menu: the first window's command.
    static constexpr UINT kCmdFirstChild = 0xFF00;
    static constexpr int kMaxListedChildren = 9;

    CDesktop();
    ~CDesktop() override;

    // Builds the window, its menu and keys, and makes it the application's main window (the
    // frame's part of CZinApp::CreateMainFrame); false when it cannot be made.
    bool LoadFrame(UINT resourceId) override;
    // The main window's creation steps: the frame title (string 146).
    int OnCreate();

    // Placement in the settings. RestoreWindowPlacement answers false, changing nothing, when no
    // sound placement is stored.
    void SaveWindowPlacement();
    bool RestoreWindowPlacement();
    // What a stored placement becomes on a screen of the size (pixels) with icons of the size:
    // false when it cannot be used at all. The left and top edges are kept an icon's size inside
    // the screen, a minimised window is restored.
    static bool FitPlacement(WINDOWPLACEMENT& placement, int screenWidth, int screenHeight,
                             int iconWidth, int iconHeight);
    // The bars' places from the settings, then the tool windows' floating sizes; a damaged
    // state, or one naming a bar that does not exist, is ignored whole (the chord palette, made
    // on first use, is made first when the state names a bar not made yet).
    void RestoreBarState();
    void SaveBarState() const;
    // The settings key of the bars' state.
    static std::string GetBarStateKey();
    // Creates the standard tool bar, the main tool bar and the transport bar, docked and shown
    // side by side at the top, and the hidden track list window; lets the status bar make its
    // panes. False when a tool bar cannot be made.
    bool CreateBars();
    CStatBar* GetStatBar() const { return m_statBar.get(); }
    CZinToolBar* GetStandardBar() const { return m_standardBar.get(); }
    CMainToolBar* GetMainBar() const { return m_mainBar.get(); }
    // The diagnostics window, null until it is first made.
    CDebugWnd* GetDebugWnd() const { return m_debugWnd.get(); }
    CDebugWnd* MakeDebugWnd();
    // The chord palette, null until it is first made.
    CChordWnd* GetChordWnd() const { return m_chordWnd.get(); }
    CChordWnd* MakeChordWnd();
    // The track list window and the transport bar, made hidden with the tool bars.
    CTrackWnd* GetTrackWnd() const { return m_trackWnd.get(); }
    CTransport* GetTransport() const { return m_transport.get(); }
    static constexpr UINT kStandardBarId = 2604;
    static constexpr int16_t kStrStandardBar = 3408;
    static constexpr int16_t kStrMainBar = 3409;

    // Keys: a typed character goes to the active number field; the navigation keys become the
    // program's control codes (Home 1, End 4, Delete 8, Page Up 11, Page Down 12, Left 28,
    // Right 29, Up 30, Down 31) and are passed on as typed; every other key is dropped.
    void OnChar(UINT ch, UINT flags) override;
    void OnKeyDown(UINT vk, UINT flags) override;
    static int TranslateNavigationKey(UINT vk);

    // The close box and Exit: asks every document whether it may close; when all agree, saves
    // the window's state and destroys it, which ends the program. False when a document refused.
    bool OnClose();
    // Saves the window's state, then destroys it.
    void DestroyFrame();

    void OnInitMenuPopup(CMenu* menu) override;

    // Window commands.
    void Cascade();
    void Tile(bool horizontally);
    void ArrangeIcons();
    void ActivateChild(int index);
    // The children the Window menu lists, in order: those not hidden (the graphic window lives
    // hidden while it is not shown).
    std::vector<CMDIChildWnd*> ListedChildren() const;

protected:
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;

private:
    void RegisterCommands();
    // Removes the listed windows (and the separator before them) from the Window menu.
    static void RemoveChildList(CMenu* menu);
    void DestroyBars();
    bool m_closing = false;
    std::unique_ptr<CStatBar> m_statBar;
    std::unique_ptr<CZinToolBar> m_standardBar;
    std::unique_ptr<CMainToolBar> m_mainBar;
    std::unique_ptr<CDebugWnd> m_debugWnd;
    std::unique_ptr<CChordWnd> m_chordWnd;
    std::unique_ptr<CTrackWnd> m_trackWnd;
    std::unique_ptr<CTransport> m_transport;
};
