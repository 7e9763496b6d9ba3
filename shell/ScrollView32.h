#pragma once
// CScrollView32: a view that scrolls its content with the classic scroll view's interface
// (scroll sizes, page and line steps, scroll bars shown only when needed, scrolling to a
// position) but keeps every position and range as a full 32-bit value, so that a score wider or
// taller than 32767 pixels scrolls to every position. It also scrolls with the mouse wheel by the
// system's lines per notch. Sizes are pixels (the text mapping mode).
//
// The view's window is its client area; its scroll bars lie beside it in the parent window, and
// MoveViewWindow places the two together in the rectangle the frame gives the view.
//
// What holds: each scroll position lies in 0 .. its limit (total size less the client extent, 0
// when that direction needs no bar).
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/View.h"

#include <QRect>

class QScrollBar;
class CDC;

class CScrollView32 : public CView
{
public:
    // CalcWindowRect's adjustments: the window around a client rectangle, or the frame's own
    // layout of the view.
    static constexpr int kAdjustBorder = 0;
    static constexpr int kAdjustOutside = 1;

    CScrollView32();
    ~CScrollView32() override;

    void SetScrollSizes(int mapMode, SIZE total, SIZE page = SIZE{0, 0}, SIZE line = SIZE{0, 0});
    SIZE GetTotalSize() const { return m_totalDev; }
    SIZE GetPageSize() const { return m_pageDev; }
    SIZE GetLineSize() const { return m_lineDev; }
    int GetMapMode() const { return m_mapMode; }

    // The scroll position in logical units (pixels in the text mapping mode).
    POINT GetScrollPosition() const;
    POINT GetDeviceScrollPosition() const;
    // Scrolls to the logical point, each coordinate clamped into 0 .. its limit.
    virtual void ScrollToPosition(POINT point);
    // Sets both positions and scrolls the window's content by the difference.
    virtual void ScrollToDevicePosition(int x, int y);
    // code: the horizontal scroll code in the low byte, the vertical one in the high byte (0xFF
    // for none); pos: the thumb position of the thumb codes. True when it scrolled.
    bool OnScroll(UINT scrollCode, int pos, bool doScroll) override;
    virtual bool OnScrollBy(SIZE size, bool doScroll);
    // Shows, hides and sizes the scroll bars for the current client size.
    void UpdateBars();
    virtual void CalcWindowRect(QRect& rect, int adjustType);
    // Places the view and its scroll bars in rect (the parent's client coordinates).
    void MoveViewWindow(const QRect& rect);
    const QRect& GetViewWindowRect() const { return m_windowRect; }

    // SB_HORZ or SB_VERT.
    int GetScrollLimit(int bar) const;
    int GetScrollPos(int bar) const;
    void SetScrollPos(int bar, int pos, bool redraw);
    bool IsBarShown(int bar) const { return m_needed[bar & 1]; }
    QScrollBar* GetScrollBarCtrl(int bar) const { return m_bars[bar & 1]; }
    // Moves the window's content and its child windows by (dx, dy).
    void ScrollWindow(int dx, int dy);
    // A sunken two-pixel edge around the view and its scroll bars, inside the window rectangle
    // that MoveViewWindow gives.
    void SetClientEdge(bool on);
    static constexpr int kClientEdge = 2;

    // A wheel turn of delta (120 a notch, positive away from the user) with the MK_* flags; true
    // when it scrolled.
    virtual bool OnMouseWheel(UINT flags, int delta, QPoint point);
    // Lines a wheel notch scrolls (-1: a page), read once from the system and kept unless
    // refresh is set.
    static int GetMouseScrollLines(bool refresh);
    // The system's setting changed (-1: a page a notch); also how tests set it.
    static void SetMouseScrollLines(int lines);

    // The scroll bars' actions: the SB_* code and, for the thumb codes, the position.
    void OnHScroll(int code, int pos);
    void OnVScroll(int code, int pos);

    // Paints the view's content (its client coordinates) on dc.
    virtual void OnDraw(CDC* dc) {}
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;

protected:
    void OnPaint(QPainter& painter) override;
    void OnSize(int cx, int cy) override;
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;

    int m_mapMode = 0;
    SIZE m_totalLog{0, 0};
    SIZE m_totalDev{0, 0};
    SIZE m_pageDev{0, 0};
    SIZE m_lineDev{0, 0};
    bool m_insideUpdate = false;

private:
    int BarExtent() const;
    void EnsureBars();
    void OnBarAction(int bar, int action);

    QScrollBar* m_bars[2] = {nullptr, nullptr};
    class QFrame* m_edge = nullptr;
    int m_pos[2] = {0, 0};
    int m_limit[2] = {0, 0};
    bool m_needed[2] = {false, false};
    QRect m_windowRect;
    bool m_hasWindowRect = false;
    bool m_inBarAction = false;
};
