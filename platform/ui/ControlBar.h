#pragma once
// A bar of the main frame: a tool bar, the status bar or a resizable tool window. It has a bar id,
// a title, the sides it may dock at, and a place: docked along one side of the frame (in the order
// the bars were docked there) or floating in a small tool window of its own at a screen point. The
// frame shows, hides, docks and floats its bars and keeps their state in the settings (see
// CFrameWnd). The bar's drawing surface is this window (GetWidget); what the frame places is its
// holder (GetBarWidget): the Qt tool bar, status bar or dock window around it.
//
// What holds: a bar is in exactly one place; a floating bar's window never takes the keyboard
// focus; a bar counts as shown while its holder is shown (floating: while its tool window is).
#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Wnd.h"

#include <QPoint>
#include <QPointer>

#include <string>

class CFrameWnd;
class QMainWindow;

// Dock sides of a bar's style (the platform's alignment bits).
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0080;
constexpr DWORD CBRS_SIZE_FIXED = 0x0100;

class CControlBar : public CWnd
{
public:
    enum EPlace
    {
        kDockTop = 0,
        kDockBottom = 1,
        kDockLeft = 2,
        kDockRight = 3,
        kFloating = 4,
    };

    CControlBar();
    ~CControlBar() override;

    UINT GetDlgCtrlID() const { return m_id; }
    const std::string& GetTitle() const { return m_title; }
    void SetWindowText(const char* title);
    DWORD GetBarStyle() const { return m_style; }
    void SetBarStyle(DWORD style) { m_style = style; }
    // The sides the bar may dock at (CBRS_ALIGN_* bits; 0: it only floats).
    void EnableDocking(DWORD sides) { m_dockSides = sides & CBRS_ALIGN_ANY; }
    DWORD GetDockingSides() const { return m_dockSides; }
    // One word for a place: "top", "bottom", "left", "right" or "float".
    static const char* PlaceName(int place);

    // ---- the frame's operations on the bar
    // Where the bar stands now (a docked tool bar the user moved to another side included).
    EPlace GetPlace() const;
    // Where the floating window stands (screen coordinates), or stood when last floating.
    QPoint GetFloatPoint() const { return m_floatPoint; }
    bool IsBarShown() const;
    void ShowBar(bool show);
    // Docks the bar at the side (kDockTop..kDockRight), after the bars docked there before. A side
    // the bar may not dock at is refused (false, nothing changes).
    bool Dock(EPlace side);
    // Floats the bar with its window's top left corner at the screen point; a point that lies off
    // every screen is moved onto the primary screen.
    void Float(QPoint screenPoint);
    CFrameWnd* GetFrame() const { return m_frame; }
    // Whether the bar may stand at the side, or float.
    bool CanDockAt(EPlace side) const;
    virtual bool CanFloat() const { return true; }
    // The widget the frame places.
    virtual QWidget* GetBarWidget() const = 0;
    // The bar's own work at idle time, after the frame's update of the tool-bar actions
    // (target: the frame). Nothing by default.
    virtual void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) {}

protected:
    // Records the frame and the id; the subclass has made its holder.
    void Register(CFrameWnd* frame, UINT id);
    // Puts the holder into the main window at a side; the base handles Qt tool bars and dock
    // windows; the status bar's holder has its one place.
    virtual void PlaceDocked(QMainWindow* window, EPlace side);
    virtual void TakeFromMainWindow(QMainWindow* window);

    UINT m_id = 0;
    std::string m_title;
    DWORD m_style = 0;
    DWORD m_dockSides = 0;
    EPlace m_place = kDockTop;
    QPoint m_floatPoint;
    CFrameWnd* m_frame = nullptr;
    // The small window a floating bar stands in; made on the first float.
    QPointer<QWidget> m_floatWindow;
    // Follows the drawing surface: the main window may delete it before the bar goes.
    QPointer<QWidget> m_surfaceGuard;
};
