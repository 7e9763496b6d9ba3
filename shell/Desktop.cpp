#include "shell/Desktop.h"

#include "foundation/Profile.h"
#include "foundation/RegKeyBase.h"
#include "foundation/Strings.h"
#include "platform/Screen.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DockState.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"
#include "resources/CommandIds.h"
#include "sequencer/Midi.h"
#include "shell/ChordWnd.h"
#include "shell/DebugWnd.h"
#include "shell/TrackWnd.h"
#include "shell/panes/Transport.h"
#include "shell/MenuPruning.h"
#include "shell/ZinApp.h"
#include "shell/controls/Numeric.h"
#include "shell/panes/MainToolBar.h"
#include "shell/panes/StatBar.h"
#include "shell/panes/StyleBar.h"
#include "shell/panes/ZinToolBar.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int16_t kStrAppName = 146;
constexpr char kPlacementValue[] = "WindowPlacement";
constexpr int kIconStripHeight = 30; // the row a minimised window takes at the area's bottom

} // namespace

CDesktop::CDesktop()
{
    RegisterCommands();
}

CDesktop::~CDesktop()
{
    DestroyBars();
}

void CDesktop::DestroyBars()
{
    // The bars go while their windows still stand.
    m_trackWnd.reset();
    m_transport.reset();
    m_chordWnd.reset();
    m_debugWnd.reset();
    m_mainBar.reset();
    m_standardBar.reset();
    m_statBar.reset();
}

void CDesktop::RegisterCommands()
{
    auto hasChildren = [this](CCmdUI* cmdUI) { cmdUI->Enable(!Children().empty()); };
    AddCommand(kCmdCascade, [this] { Cascade(); });
    AddCommand(kCmdTileHorizontally, [this] { Tile(true); });
    AddCommand(kCmdTileVertically, [this] { Tile(false); });
    AddCommand(kCmdArrangeIcons, [this] { ArrangeIcons(); });
    AddUpdate(kCmdCascade, hasChildren);
    AddUpdate(kCmdTileHorizontally, hasChildren);
    AddUpdate(kCmdTileVertically, hasChildren);
    AddUpdate(kCmdArrangeIcons, hasChildren);
    AddCommand(kCmdStatusBar, [this] {
        if (m_statBar)
            ShowControlBar(m_statBar.get(), !m_statBar->IsBarShown(), false);
    });
    AddUpdate(kCmdStatusBar, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(m_statBar != nullptr);
        cmdUI->SetCheck(m_statBar && m_statBar->IsBarShown() ? 1 : 0);
    });
    AddCommandRange(kCmdFirstChild, kCmdFirstChild + kMaxListedChildren - 1,
                    [this](UINT id) { ActivateChild(int(id - kCmdFirstChild)); });
    AddUpdateRange(kCmdFirstChild, kCmdFirstChild + kMaxListedChildren - 1, [this](CCmdUI* cmdUI) {
        const int index = int(cmdUI->m_nID - kCmdFirstChild);
        const std::vector<CMDIChildWnd*> listed = ListedChildren();
        const bool exists = index < int(listed.size());
        cmdUI->Enable(exists);
        cmdUI->SetCheck(exists && listed[std::size_t(index)] == MDIGetActive());
    });
}

bool CDesktop::LoadFrame(UINT resourceId)
{
    if (!CMDIFrameWnd::LoadFrame(resourceId))
        return false;
    PruneMenu(GetMenu());
    RebuildMenuBar();
    return OnCreate() == 0;
}

int CDesktop::OnCreate()
{
    if (!GetMainWindow())
        return -1;
    m_statBar = std::make_unique<CStatBar>();
    if (!m_statBar->Create(this))
        return -1;
    GetMainWindow()->setWindowTitle(QString::fromLatin1(GetResString(kStrAppName).c_str()));
    return 0;
}

// ---- placement --------------------------------------------------------------------------------

void CDesktop::SaveWindowPlacement()
{
    WINDOWPLACEMENT placement{};
    if (!GetWindowPlacement(this, placement))
        return;
    placement.length = sizeof placement;
    CRegKeyBase key(gRegistryRoot, "", 1, -2);
    if (key.IsOpen())
        key.WriteBinary(kPlacementValue, &placement, int32_t(sizeof placement));
}

bool CDesktop::FitPlacement(WINDOWPLACEMENT& placement, int screenWidth, int screenHeight,
                            int iconWidth, int iconHeight)
{
    if (placement.length != sizeof placement)
        return false;
    RECT& r = placement.rcNormalPosition;
    // A rectangle without size (or one whose sums overflow) is no placement at all.
    if (int64_t(r.right) - r.left <= 0 || int64_t(r.bottom) - r.top <= 0)
        return false;
    // After a change to a smaller screen: at least an icon's size stays on the screen.
    r.left = std::min<LONG>(r.left, screenWidth - iconWidth);
    r.top = std::min<LONG>(r.top, screenHeight - iconHeight);
    if (placement.showCmd == SW_SHOWMINIMIZED)
        placement.showCmd = SW_RESTORE; // the program never starts minimised
    return true;
}

bool CDesktop::RestoreWindowPlacement()
{
    CRegKeyBase key(gRegistryRoot, "", 0, -2);
    if (!key.IsOpen())
        return false;
    WINDOWPLACEMENT placement{};
    if (key.ReadBinary(kPlacementValue, &placement, int32_t(sizeof placement)) !=
        int32_t(sizeof placement))
        return false;
    if (!FitPlacement(placement, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)))
        return false;
    // A window left wholly off the screens (another screen layout) starts at the default place.
    if (!IsOnAnyScreen(placement.rcNormalPosition))
        return false;
    return SetWindowPlacement(this, placement);
}

std::string CDesktop::GetBarStateKey()
{
    return std::string(gRegistryRoot) + "\\Toolbars\\Toolbar";
}

void CDesktop::RestoreBarState()
{
    const std::string key = GetBarStateKey();
    // The chord palette is made when first used, so a state saved after that names a bar the
    // frame does not have yet: it is made now (it takes the same bar id as then, the bars being
    // made in the same order), or the whole state would be refused.
    CDockState state;
    if (!m_chordWnd && state.Load(key) &&
        std::any_of(state.m_bars.begin(), state.m_bars.end(),
                    [this](const CDockState::TBarInfo& info) { return !GetControlBar(info.id); }))
        MakeChordWnd();
    if (!LoadBarState(key))
        return;
    // The resizable tool windows keep their floating sizes beside the state.
    if (m_chordWnd)
        m_chordWnd->LoadState(key);
    if (m_trackWnd)
        m_trackWnd->LoadState(key);
}

void CDesktop::SaveBarState() const
{
    const std::string key = GetBarStateKey();
    CFrameWnd::SaveBarState(key);
    if (m_chordWnd)
        m_chordWnd->SaveState(key);
    if (m_trackWnd)
        m_trackWnd->SaveState(key);
}

CDebugWnd* CDesktop::MakeDebugWnd()
{
    // Made when first asked for: made at start-up, the hidden window kept the frame's shortcut
    // keys from working in the offscreen test runs.
    if (!m_debugWnd) {
        m_debugWnd = std::make_unique<CDebugWnd>();
        if (!m_debugWnd->Create(this))
            m_debugWnd.reset();
    }
    return m_debugWnd.get();
}

CChordWnd* CDesktop::MakeChordWnd()
{
    // Made when first asked for, as the diagnostics window.
    if (!m_chordWnd) {
        m_chordWnd = std::make_unique<CChordWnd>();
        if (!m_chordWnd->CreatePalette(this))
            m_chordWnd.reset();
    }
    return m_chordWnd.get();
}

bool CDesktop::CreateBars()
{
    m_standardBar = std::make_unique<CZinToolBar>();
    if (!m_standardBar->Create(this, kStandardBarId, GetResString(kStrStandardBar).c_str()))
        return false;
    m_mainBar = std::make_unique<CMainToolBar>();
    if (!m_mainBar->Create(this, CMainToolBar::kResourceId, GetResString(kStrMainBar).c_str()))
        return false;
    // Side by side in one row at the top.
    DockControlBar(m_standardBar.get(), CControlBar::kDockTop);
    m_standardBar->Show();
    DockControlBar(m_mainBar.get(), CControlBar::kDockTop);
    m_mainBar->Show();
    // The transport bar docks beside the main tool bar and shows; the track list window starts
    // hidden. A window that cannot be made leaves its command disabled.
    m_transport = std::make_unique<CTransport>();
    if (!m_transport->Create(this, 0))
        m_transport.reset();
    if (m_transport) {
        DockControlBar(m_transport.get(), CControlBar::kDockTop);
        ShowControlBar(m_transport.get(), true, false);
    }
    m_trackWnd = std::make_unique<CTrackWnd>();
    if (!m_trackWnd->Create(this))
        m_trackWnd.reset();
    if (m_statBar)
        m_statBar->CreatePanes();
    return true;
}

// ---- keys --------------------------------------------------------------------------------------

int CDesktop::TranslateNavigationKey(UINT vk)
{
    switch (vk) {
    case VK_PRIOR:
        return 11;
    case VK_NEXT:
        return 12;
    case VK_END:
        return 4;
    case VK_HOME:
        return 1;
    case VK_LEFT:
        return 28;
    case VK_UP:
        return 30;
    case VK_RIGHT:
        return 29;
    case VK_DOWN:
        return 31;
    case VK_DELETE:
        return 8;
    default:
        return 0;
    }
}

void CDesktop::OnChar(UINT ch, UINT flags)
{
    if (ActiveNumeric)
        ActiveNumeric->OnKey(int16_t(ch), int16_t(flags));
}

void CDesktop::OnKeyDown(UINT vk, UINT flags)
{
    if (int code = TranslateNavigationKey(vk))
        OnChar(UINT(code), flags);
}

// ---- closing -----------------------------------------------------------------------------------

bool CDesktop::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    if (widget == m_widget && event->type() == QEvent::Close) {
        // The frame decides: the window goes only through DestroyFrame.
        event->ignore();
        OnClose();
        return true;
    }
    return CMDIFrameWnd::HandleWidgetEvent(widget, event);
}

bool CDesktop::OnClose()
{
    if (m_closing)
        return false;
    // The text style bar is never left shown for the next start.
    if (CStyleBar* styleBar = m_mainBar ? m_mainBar->GetStyleBar() : nullptr)
        ShowControlBar(styleBar, false, false);
    CZinApp* app = CZinApp::GetApp();
    if (app && !app->SaveAllModified())
        return false;
    SetActiveView(nullptr);
    DestroyFrame();
    return true;
}

void CDesktop::DestroyFrame()
{
    if (m_closing)
        return;
    m_closing = true;
    if (gMidi)
        gMidi->Close();
    SaveBarState();
    SaveWindowPlacement();
    if (CZinApp* app = CZinApp::GetApp())
        app->OnMainFrameDestroyed();
    DestroyBars();
    DestroyWindow();
}

// ---- the Window menu ---------------------------------------------------------------------------

void CDesktop::RemoveChildList(CMenu* menu)
{
    int count = menu->GetMenuItemCount();
    while (count > 0) {
        UINT id = menu->GetMenuItemID(count - 1);
        if (id < kCmdFirstChild || id >= kCmdFirstChild + kMaxListedChildren || id == kMenuNotFound)
            break;
        menu->DeleteMenu(UINT(count - 1), MF_BYPOSITION);
        --count;
    }
    if (count > 0 && menu->GetMenuItemID(count - 1) == 0 && !menu->GetSubMenu(count - 1))
        menu->DeleteMenu(UINT(count - 1), MF_BYPOSITION);
}

void CDesktop::OnInitMenuPopup(CMenu* menu)
{
    bool isWindowMenu = false;
    for (int pos = 0; pos < menu->GetMenuItemCount() && !isWindowMenu; ++pos)
        isWindowMenu = menu->GetMenuItemID(pos) == kCmdCascade;
    if (isWindowMenu) {
        RemoveChildList(menu);
        const std::vector<CMDIChildWnd*> children = ListedChildren();
        const int listed = std::min<int>(int(children.size()), kMaxListedChildren);
        if (listed > 0)
            menu->AppendSeparator();
        for (int n = 0; n < listed; ++n) {
            std::string title;
            if (QWidget* window = children[std::size_t(n)]->GetWidget())
                title = window->windowTitle().toLatin1().toStdString();
            char text[300];
            std::snprintf(text, sizeof text, "&%d %s", n + 1, title.c_str());
            menu->AppendCommand(kCmdFirstChild + UINT(n), text);
        }
    }
    CMDIFrameWnd::OnInitMenuPopup(menu);
}

void CDesktop::Cascade()
{
    if (QMdiArea* area = GetMdiArea())
        area->cascadeSubWindows();
}

void CDesktop::Tile(bool horizontally)
{
    QMdiArea* area = GetMdiArea();
    if (!area)
        return;
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area->subWindowList())
        if (window->isVisible() && !window->isMinimized())
            windows.append(window);
    if (windows.isEmpty())
        return;
    // Horizontally: one above the other, each as wide as the area; vertically: side by side.
    const QRect space = area->viewport()->rect();
    const int count = int(windows.size());
    for (int n = 0; n < count; ++n) {
        QMdiSubWindow* window = windows[n];
        if (window->isMaximized())
            window->showNormal();
        if (horizontally) {
            const int top = space.height() * n / count;
            const int bottom = space.height() * (n + 1) / count;
            window->setGeometry(0, top, space.width(), bottom - top);
        } else {
            const int left = space.width() * n / count;
            const int right = space.width() * (n + 1) / count;
            window->setGeometry(left, 0, right - left, space.height());
        }
    }
}

void CDesktop::ArrangeIcons()
{
    QMdiArea* area = GetMdiArea();
    if (!area)
        return;
    // Minimised windows line up along the bottom of the area, from the left.
    const QRect space = area->viewport()->rect();
    int x = 0;
    int y = space.height() - kIconStripHeight;
    for (QMdiSubWindow* window : area->subWindowList()) {
        if (!window->isMinimized())
            continue;
        const int width = window->width();
        if (x > 0 && x + width > space.width()) {
            x = 0;
            y -= kIconStripHeight;
        }
        window->move(x, y);
        x += width;
    }
}

std::vector<CMDIChildWnd*> CDesktop::ListedChildren() const
{
    std::vector<CMDIChildWnd*> listed;
    for (CMDIChildWnd* child : Children())
        if (QMdiSubWindow* window = child->GetSubWindow(); window && !window->isHidden())
            listed.push_back(child);
    return listed;
}

void CDesktop::ActivateChild(int index)
{
    const std::vector<CMDIChildWnd*> listed = ListedChildren();
    if (index < 0 || index >= int(listed.size()))
        return;
    CMDIChildWnd* child = listed[std::size_t(index)];
    if (QMdiSubWindow* window = child->GetSubWindow(); window && window->isMinimized())
        window->showNormal();
    child->MDIActivate();
}
