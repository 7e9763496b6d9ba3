#pragma once
// CStdView: the scrolling grid of owner-drawn cells that a tool window places at a fixed spot of
// its client area (the track list's rows). The owner creates it with CreateAt; it paints by
// calling DrawCells with the area to draw in content coordinates (the drawing context's origin
// already at the scroll position), and turns a left click into OnCellClick with the point in
// content coordinates. Page Up, Page Down, Home and End scroll it; the arrows and Delete reach
// the tool window as the control characters 28-31 and 8, with every typed character.
//
// What holds: the content rectangle's width and height are the scroll sizes; a scroll that moves
// nothing calls neither ScrollContents nor a repaint; a click first closes the active number
// field.
#include "shell/ScrollView32.h"

#include <QRect>

class CStdView : public CScrollView32
{
public:
    static constexpr UINT kPaneId = 0xE900;
    static constexpr int kDefaultStep = 16; // pixels a line scrolls
    // The characters the arrows and Delete are passed on as.
    static constexpr UINT kCharLeft = 28;
    static constexpr UINT kCharRight = 29;
    static constexpr UINT kCharUp = 30;
    static constexpr UINT kCharDown = 31;
    static constexpr UINT kCharDelete = 8;
    // gClickState of a click and of a double click.
    static constexpr int16_t kSingleClick = 1;
    static constexpr int16_t kDoubleClick = 2;

    CStdView();
    ~CStdView() override;

    // Makes the view a visible child of parent from (left, top) to the parent's client size;
    // width or height 0 leaves that size to the parent's layout (CalcWindowRect).
    virtual bool CreateAt(CWnd* parent, int left, int top, int width, int height);
    // Draws the content inside clip (content coordinates); the base draws nothing.
    virtual void DrawCells(const RECT& clip) {}
    // A left click at (x, y) in content coordinates with the MK_* flags; the base does nothing.
    virtual void OnCellClick(int x, int y, UINT flags) {}
    // Moves what the window shows by (dx, dy) pixels.
    virtual void ScrollContents(int dx, int dy);

    void SetScrollSteps(int horizontal, int vertical);
    void SetContentRect(const RECT& rect);
    const RECT& GetContentRect() const { return m_content; }
    // Repaints rect (content coordinates), or the whole window for null.
    void InvalidateContent(const RECT* rect);
    void ScrollTo(POINT point) { ScrollToPosition(point); }
    UINT GetDlgCtrlID() const { return m_paneId; }
    // Where the owner placed the view (0 width or height: the layout's).
    QRect GetPlacement() const { return QRect(m_left, m_top, m_width, m_height); }
    // Places the view within the parent's client size by its placement.
    void LayoutIn(int clientWidth, int clientHeight);

    // The click routine of a left press: closes the active number field, prepares drawing and
    // calls OnCellClick; the score view takes the focus back afterwards.
    void RunClick(QPoint client, UINT flags);

    // The placement: at the stored corner, with the stored width and height where not 0.
    void CalcWindowRect(QRect& rect, int adjustType) override;
    void ScrollToDevicePosition(int x, int y) override;
    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnLButtonDblClk(UINT flags, QPoint point) override;
    void OnRButtonDown(UINT flags, QPoint point) override {}
    void OnKeyDown(UINT vk, UINT flags) override;
    void OnChar(UINT ch, UINT flags) override;

    // Inverted feedback drawn over the cells (content coordinates) until cleared: a drag's
    // outline. Null clears it.
    void SetFeedback(const RECT* rect);
    bool HasFeedback() const { return m_hasFeedback; }
    // The paints so far (tests see whether a scroll repainted).
    int GetPaintCount() const { return m_paints; }

protected:
    void OnPaint(QPainter& painter) override;
    // Passes a character to the tool window around the view.
    void PassToParent(UINT ch, UINT flags);

private:
    RECT m_content{0, 0, 0, 0};
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_lineX = kDefaultStep;
    int m_lineY = kDefaultStep;
    UINT m_paneId = 0;
    RECT m_feedback{0, 0, 0, 0};
    bool m_hasFeedback = false;
    int m_paints = 0;
};
