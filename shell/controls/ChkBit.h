#pragma once
// CChkBit: a small owner-painted picture button (the piano roll's zoom buttons): shown sunken
// while pressed or while checked, and repeating its command while the left button is held on it:
// at once, again after 500 ms, then every 50 ms. Each firing posts two notifications to the owner,
// code 0 (clicked) then code 2; a right click posts code 8.
//
// What holds: the repeat ends when the button is released, the capture is lost or the pointer
// leaves the button, and does not start again while the button is held.
#include "platform/ui/Wnd.h"

#include <cstdint>
#include <functional>

class CChkBit : public CWnd
{
public:
    static constexpr int kFirstDelayMs = 500;
    static constexpr int kRepeatDelayMs = 50;
    static constexpr unsigned kClicked = 0;
    static constexpr unsigned kRepeated = 2;
    static constexpr unsigned kRightClick = 8;

    // Where notifications go (posted: they arrive when the event loop runs next), and the clock
    // of the repeat in milliseconds (tests give their own).
    using TNotify = std::function<void(UINT id, unsigned code)>;
    using TClock = std::function<int64_t()>;

    // A child of parent at rect; a border in style draws the 3-D edge.
    bool Create(const char* text, DWORD style, const QRect& rect, CWnd* parent, UINT id,
                int32_t bitmapId);
    void SetOwner(TNotify notify) { m_notify = std::move(notify); }
    static void SetClock(TClock clock);
    void SetAutoRepeat(bool on) { m_autoRepeat = on; }
    void SetCheck(bool on);
    bool GetCheck() const { return m_checkState; }
    bool IsPressed() const { return m_pressed; }
    UINT GetId() const { return m_id; }

    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnRButtonDown(UINT flags, QPoint point) override;
    void OnRButtonUp();
    void OnCancelMode();

    static constexpr DWORD kBorderStyle = 0x00800000; // WS_BORDER

protected:
    void OnPaint(QPainter& painter) override;
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;

private:
    void Post(unsigned code);

    bool m_drawEdges = false;
    bool m_autoRepeat = false;
    int32_t m_bitmapId = 0;
    bool m_pressed = false;
    bool m_checkState = false;
    bool m_captured = false;
    UINT m_id = 0;
    TNotify m_notify;
};
