#pragma once
// CChkBit: a small owner-painted picture button (the piano roll's zoom buttons): shown sunken
// while pressed or while checked, and repeating its command while the left button is held on it:
// at once, again after 500 ms, then every 50 ms. Each firing posts two notifications to the owner
// (the parent when it has none), code 0 (clicked: the button's command) then code 2; a right
// click posts code 8 to the parent. A notification reaches its window as OnCmdMsg (id, code).
//
// What holds: the repeat ends when the button is released, the capture is lost or the pointer
// leaves the button, and does not start again while the button is held.
#include "platform/ui/Wnd.h"

#include <cstdint>
#include <functional>

class CFont;

class CChkBit : public CWnd
{
public:
    static constexpr int kFirstDelayMs = 500;
    static constexpr int kRepeatDelayMs = 50;
    static constexpr unsigned kClicked = 0;
    static constexpr unsigned kRepeated = 2;
    static constexpr unsigned kRightClick = 8;
    static constexpr UINT kDlgCode = 0x2040;          // a button, a radio button
    static constexpr DWORD kBorderStyle = 0x00800000; // WS_BORDER

    // The clock of the repeat in milliseconds (tests give their own).
    using TClock = std::function<int64_t()>;

    CChkBit();

    // A child of parent at rect; a border in style draws the 3-D edge.
    bool Create(const char* text, DWORD style, const QRect& rect, CWnd* parent, UINT id,
                int32_t bitmapId);
    // The window the repeated notifications go to instead of the parent (null: the parent).
    void SetOwner(CWnd* owner) { m_owner = owner; }
    CWnd* GetOwner() const { return m_owner; }
    static void SetClock(TClock clock);
    void SetAutoRepeat(bool on) { m_autoRepeat = on; }
    void SetCheck(bool on);
    bool GetCheck() const { return m_checkState; }
    // The button state: 0 clears the check, 1 sets it (only the two low bits count; 2 and 3
    // change nothing). GetState answers the check state.
    void SetState(UINT state);
    bool GetState() const { return m_checkState; }
    bool IsPressed() const { return m_pressed; }
    UINT GetId() const { return m_id; }
    void SetWindowText(const char* text);
    void SetFont(CFont* font, bool redraw);
    CFont* GetFont() const { return m_font; }
    UINT GetDlgCode() const { return kDlgCode; }
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;

    // The idle-time state update: the owner (when it is a frame, else the button's frame) runs
    // its update handler for the button's id; without one the button keeps its state.
    void OnIdleUpdateCmdUI();

    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnRButtonDown(UINT flags, QPoint point) override;
    void OnRButtonUp();
    void OnCancelMode();

protected:
    void OnPaint(QPainter& painter) override;
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;

private:
    void Post(CWnd* target, unsigned code);

    bool m_drawEdges = false;
    bool m_autoRepeat = false;
    CFont* m_font = nullptr;
    int32_t m_bitmapId = 0;
    bool m_pressed = false;
    bool m_checkState = false;
    bool m_captured = false;
    UINT m_id = 0;
    CWnd* m_parent = nullptr;
    CWnd* m_owner = nullptr;
};
