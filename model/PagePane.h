#pragma once
// What the document asks of a page pane, the window in the score view that shows one page: which
// page it shows, whether it is on screen, its pending redraw rectangle, and painting. The score
// view's panes implement it; the document holds the pane of its current page.
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class IPagePane
{
public:
    virtual ~IPagePane() = default;

    virtual int16_t GetPageIndex() const = 0;
    // The pane shows this page from now on.
    virtual void SetPageIndex(int16_t page) = 0;
    // The pane shows the current page (single-page mode) or lies visible in the view.
    virtual bool IsOnScreen() const = 0;
    // The rectangle (page coordinates) the pane repaints at its next paint; empty when none.
    virtual RECT& PendingRect() = 0;
    // Paints the rectangle of the page (page coordinates) at once.
    virtual void Paint(const RECT& rect) = 0;
    // Repaints the whole pane.
    virtual void Redraw() = 0;
    // The pane's rectangle in the score window's client coordinates.
    virtual RECT GetRectInView() const = 0;
};

// One pending redraw of the view code: a rectangle in the coordinates of a page.
struct TDirtyRect
{
    int16_t page;
    RECT rect;
};
