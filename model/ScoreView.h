#pragma once
// What the document asks of its score view and the score window around it: laying out and
// finding the page panes, scrolling, repainting, the window's client area and placement, and the
// zoom dialog. The shell's view implements it and attaches itself to its document
// (CZinDoc::SetView); a document without a view (headless tools, tests) skips everything that
// needs one.
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class IPagePane;

class IScoreView
{
public:
    virtual ~IScoreView() = default;

    // Recreates the panes for the document's view mode and total size.
    virtual void LayoutPanes() = 0;
    // Lays the panes out again (after a zoom or paper change).
    virtual void UpdateLayout() = 0;
    // The pane at a position of the view's pane list; null when there is none.
    virtual IPagePane* GetPagePane(int index) = 0;
    // The pane showing the page (in single-page mode pane 0 when it shows that page); null.
    virtual IPagePane* FindPagePane(int16_t page) = 0;
    // The page's pane when the page exists and its pane is on screen; null otherwise.
    virtual IPagePane* GetVisiblePagePane(int16_t page) = 0;
    // The position of a pane in the pane list (for painting panes in order).
    virtual int GetPaneIndex(const IPagePane& pane) const = 0;
    // Brings the page into view (single-page mode: pane 0 switches to it).
    virtual void ScrollToPage(int16_t page) = 0;
    virtual void ClearRulerMarks() = 0;
    virtual void RedrawPanes() = 0;
    // Marks the whole view for repainting; UpdateNow repaints what is marked at once.
    virtual void Invalidate() = 0;
    virtual void UpdateNow() = 0;
    // Scroll position (points at the zoom) and scrolling, clamped to the view's limits.
    virtual POINT GetScrollPosition() const = 0;
    virtual void ScrollToPosition(POINT position) = 0;
    // The smallest scroll position (the view's origin).
    virtual POINT GetMinimumPosition() const = 0;
    // The score window's client rectangle (origin 0, 0).
    virtual RECT GetClientRect() const = 0;
    // The score window's rectangle in its parent's coordinates, and its placement.
    virtual RECT GetWindowRect() const = 0;
    virtual void SetPlacement(int16_t maximized, const RECT& rect) = 0;
    // What the window adds around the view's client area: its vertical scroll bar, frames and
    // edges across, its horizontal scroll bar, frames and edges down.
    virtual SIZE GetFrameExtra() const = 0;
    // Dialog 257 "View Percentage" with the percent; true and the value entered after OK.
    virtual bool AskZoom(int16_t& percent) = 0;
};
