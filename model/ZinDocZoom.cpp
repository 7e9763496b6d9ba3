// The document's zoom and view mode, its pages' layout and tiling, and what it asks of the score
// view and its page panes: laying them out, repainting pending rectangles and scrolling so that
// the cursor's bar can be seen. Without a view only the zoom, the layout and the tiling change.
#include "model/Bar.h"
#include "model/DocumentShell.h"
#include "model/Line.h"
#include "model/PagePane.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ScoreView.h"
#include "model/Staff.h"
#include "model/ZinDoc.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/EngraverSettings.h"
#include "platform/MulDiv.h"

#include <algorithm>

namespace {

constexpr int kPaneGap = 6;      // points between panes, and around them
constexpr int kWindowRoom = 12;  // points of window room around a page
constexpr int kRedrawMargin = 6; // points (zoom 100) added around a rectangle to repaint
constexpr int kHandleReach = 8;  // points left of a staff where its handles are drawn
constexpr int kCursorStep = 4;   // staff step of the top staff line
// Below this zoom the ladder climbs in tens, from it upwards in steps of 25 and then 50.
constexpr int kZoomStepsFrom = 100;

// An empty into is replaced rather than united, or its corner at 0, 0 would be drawn in: {0, 0, 0,
// 0} with {50, 60, 80, 90} gives {50, 60, 80, 90}, not {0, 0, 80, 90}.
void UniteRect(RECT& into, const RECT& rect)
{
    if (IsRectEmpty(rect))
        return;
    if (IsRectEmpty(into)) {
        into = rect;
        return;
    }
    into.left = std::min(into.left, rect.left);
    into.top = std::min(into.top, rect.top);
    into.right = std::max(into.right, rect.right);
    into.bottom = std::max(into.bottom, rect.bottom);
}

void Inflate(RECT& rect, int by)
{
    rect.left -= by;
    rect.top -= by;
    rect.right += by;
    rect.bottom += by;
}

// The right and bottom edges count as outside, which agrees with ShowBar scrolling for a point
// that lies on them.
bool Contains(const RECT& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The next zoom of the ladder from z; z itself at the ends.
int16_t NextZoom(int z, bool in)
{
    // The division drops the remainder before 1 is added, so the result is above z even when z is
    // on a step: 70 gives 80, 100 gives 125, 113 gives (4 + 1) * 25 = 125.
    if (in) {
        if (z >= CZinDoc::kMaxZoom)
            return int16_t(z);
        if (z < 30)
            return 30;
        if (z < 50)
            return 50;
        if (z < 70)
            return 70;
        if (z < kZoomStepsFrom)
            return int16_t((z / 10 + 1) * 10);
        if (z < 200)
            return int16_t((z / 25 + 1) * 25);
        return int16_t((z / 50 + 1) * 50);
    }
    if (z <= CZinDoc::kMinZoom)
        return int16_t(z);
    if (z <= 30)
        return 10;
    if (z <= 50)
        return 30;
    if (z <= 70)
        return 50;
    // The ladder's value below z: the step before z when z is on the ladder, else the step that
    // z lies beyond (zooming out from 113 gives 100, as zooming in gives 125).
    const int step = z <= kZoomStepsFrom ? 10 : z < 250 ? 25 : 50;
    // The remainder is taken of z - 1 so that a z already on a step still moves down a whole one:
    // 100 gives 100 - 9 - 1 = 90 and 125 gives 125 - 24 - 1 = 100.
    return int16_t(z - (z - 1) % step - 1);
}

} // namespace

// ---- zoom -------------------------------------------------------------------------------------

int CZinDoc::Zoom(int value) const
{
    // The result is rounded to a whole point, so Unzoom need not give the value back: at 50
    // percent 5 becomes 3, which unzooms to 6.
    return MulDiv(value, m_zoom, 100);
}

int CZinDoc::Unzoom(int value) const
{
    return MulDiv(value, 100, m_zoom);
}

// Each edge is scaled by itself, so edges that meet still meet, but a width can differ from the
// zoomed width: at 50 percent the edges 1 and 4 become 1 and 2, while a width of 3 would become 2.
void CZinDoc::ZoomRect(RECT& rect) const
{
    if (m_zoom == 100)
        return;
    rect.left = Zoom(rect.left);
    rect.top = Zoom(rect.top);
    rect.right = Zoom(rect.right);
    rect.bottom = Zoom(rect.bottom);
}

// The largest zoom at which the whole page fits the client area, held within the zoom limits.
// Without a view or a paper size there is nothing to fit, and the present zoom stands.
int16_t CZinDoc::GetFitZoom() const
{
    const int width = m_scorePaper.GetWidth();
    const int height = m_scorePaper.GetHeight();
    if (!m_view || width <= 0 || height <= 0)
        return m_zoom;
    const RECT client = m_view->GetClientRect();
    // The window room is taken off before scaling. A client area of 612 by 412 and paper of 500 by
    // 800 give 120 across and 50 down, so the page fits at 50.
    const int across = (client.right - client.left - kWindowRoom) * 100 / width;
    const int down = (client.bottom - client.top - kWindowRoom) * 100 / height;
    return int16_t(std::clamp(std::min(across, down), int(kMinZoom), int(kMaxZoom)));
}

void CZinDoc::SetZoom(int16_t percent, bool redraw)
{
    // A percent of 0 asks for the fit zoom and is noted in the cursor; a definite percent clears
    // that note.
    if (percent == 0) {
        percent = GetFitZoom();
        m_cursor.fitZoom = 1;
    } else {
        m_cursor.fitZoom = 0;
    }
    percent = std::clamp<int16_t>(percent, kMinZoom, kMaxZoom);
    m_zoom = percent;
    // The shared context holds its own copy of the zoom, which may change here only while it
    // describes this document.
    if (gScoreContext.document == this)
        gScoreContext.zoom = m_zoom;
    // This needs the new m_zoom already stored, since the zoomed paper and each page's sheet are
    // worked out from it. The panes are left alone here.
    ApplyPaperSize(false, false);
    {
        // The staves are scaled for this document's zoom, whichever document is current.
        CScoreContextSaver context;
        // MakeScoreCurrent runs between this line and the end of the block, so the engraver
        // pointer is held here and put back by hand, beside what the context saver keeps.
        TEngraverSettings* const engraver = gEngraver;
        MakeScoreCurrent();
        for (int16_t p = 0; p < m_score->GetPageCount(); ++p) {
            CPage* page = m_score->GetPage(p);
            // The staves of a page get their new sizes before its lines are justified, so that the
            // lines are spaced for those sizes.
            page->SetStaffSizes();
            for (int n = 0; n < page->GetLineCount(); ++n)
                if (CLine* line = page->GetLine(n))
                    line->Justify();
        }
        gEngraver = engraver;
    }
    if (!redraw || !m_view)
        return;
    m_view->UpdateLayout();
    // The cursor goes to the page on display, at the first bar of its first line. Otherwise
    // ShowBar below would turn the pane back to the page the cursor was on.
    if (IsSinglePageView() && m_pagePane && m_pagePane->GetPageIndex() != m_cursor.pageIndex) {
        if (CPage* page = m_score->GetPage(m_pagePane->GetPageIndex())) {
            m_cursor.pageIndex = m_pagePane->GetPageIndex();
            m_cursor.page = page;
            if (CLine* line = page->GetLine(0)) {
                m_cursor.line = line;
                m_cursor.lineIndex = int16_t(line->GetIndex());
                m_cursor.barIndex = line->Rec().firstBar;
                m_cursor.bar = m_score->GetBar(line->Rec().firstBar);
            }
        }
    }
    // False means that ShowBar neither scrolled nor changed the page, so nothing has been
    // repainted at the new zoom yet and the whole view is invalidated.
    if (!ShowBar(m_cursor.barIndex, false)) {
        m_view->Invalidate();
        m_view->ClearRulerMarks();
    }
}

void CZinDoc::StepZoom(bool in)
{
    // At either end of the ladder NextZoom returns the zoom it was given, and the step does
    // nothing.
    const int16_t next = NextZoom(m_zoom, in);
    if (next == m_zoom)
        return;
    // Without redraw SetZoom leaves the view to this method, and the cursor is not moved to the
    // page on display.
    SetZoom(next, false);
    if (!m_view)
        return;
    m_view->UpdateLayout();
    // The cursor's place is found again at the new zoom.
    if (m_cursor.bar && m_cursor.staff)
        m_score->HitTest(m_cursor.bar->PosToX(m_cursor.position),
                         m_cursor.staff->StepToY(m_cursor.staffStep), m_cursor);
    if (!ShowBar(m_cursor.barIndex, false)) {
        m_view->Invalidate();
        m_view->UpdateNow();
        m_view->ClearRulerMarks();
    }
}

void CZinDoc::ZoomToRect(const RECT& rect)
{
    // A rectangle without area would make the divisions below meaningless, so it counts as one
    // step in.
    if (IsRectEmpty(rect)) {
        StepZoom(true);
        return;
    }
    if (!m_view || !m_pagePane)
        return;
    const RECT pane = m_pagePane->GetRectInView();
    // The rectangle is measured at the present zoom, so the factor is relative to it. A pane of
    // 500 by 700 and a rectangle of 210 by 200 give 238 and 350; the smaller, cut to 230, makes
    // 345 at a present zoom of 150, before the limits apply.
    int z = std::min(MulDiv(pane.right - pane.left, 100, rect.right - rect.left),
                     MulDiv(pane.bottom - pane.top, 100, rect.bottom - rect.top));
    z -= z % 10;
    z = MulDiv(z, m_zoom, 100);
    // The hit test has to come before SetZoom, because rect is in the coordinates of the old zoom.
    // The place it puts in the cursor is what ShowBar then brings into view.
    m_score->HitTest(rect.left, rect.top, m_cursor);
    SetZoom(int16_t(std::clamp(z, int(kMinZoom), int(kMaxZoom))), false);
    m_view->UpdateLayout();
    if (!ShowBar(m_cursor.barIndex, false)) {
        m_view->Invalidate();
        m_view->ClearRulerMarks();
    }
}

void CZinDoc::RunZoomDialog()
{
    if (!m_view)
        return;
    int16_t percent = m_zoom;
    if (m_view->AskZoom(percent))
        SetZoom(percent, true);
}

// ---- view modes -------------------------------------------------------------------------------

void CZinDoc::SetViewMode(int16_t mode)
{
    m_cursor.viewMode = mode;
    m_viewMode = mode;
    if (!m_view)
        return;
    // The panes are laid out for the new mode first, as AttachPagePane then picks one of them
    // according to that mode.
    ArrangePanes();
    AttachPagePane();
}

SIZE CZinDoc::GetTotalSize() const
{
    const int pages = m_score->GetPageCount();
    const int across = IsHorizontalPages() ? pages : 1;
    const int down = IsVerticalPages() ? pages : 1;
    SIZE size{};
    // One gap follows each page and one more precedes the first: three pages 600 wide side by side
    // take 3 * 606 + 6 = 1824. ShowBar places pages by the same distance, so the two must change
    // together.
    size.cx = across * (m_zoomedPaper.GetWidth() + kPaneGap) + kPaneGap;
    size.cy = down * (m_zoomedPaper.GetHeight() + kPaneGap) + kPaneGap;
    return size;
}

// ---- pages and panes --------------------------------------------------------------------------

void CZinDoc::UpdatePage(int16_t index)
{
    if (index < 0 || index >= m_score->GetPageCount())
        return;
    CPage* page = m_score->GetPage(index);
    for (int n = 0; n < page->GetLineCount(); ++n)
        if (CLine* line = page->GetLine(n))
            line->Layout();
    // While printing, the lines are laid out but the tile counts stay as they were.
    if (gPrinting)
        return;
    const int sheetWidth = Zoom(m_printerPhysicalPaper.GetPrintableWidth());
    const int sheetHeight = Zoom(m_printerPhysicalPaper.GetPrintableHeight());
    // Rounds up to whole sheets, each counted one point larger, and never below one: 1000 points
    // on sheets of 400 give 1000 / 401 = 2, and as 802 falls short of 1000 the count becomes 3.
    auto sheets = [](int printable, int sheet) {
        int count = std::max(1, printable / (sheet + 1));
        if ((sheet + 1) * count < printable)
            ++count;
        return count;
    };
    m_tilesAcross = 1;
    m_tilesDown = 1;
    if (m_score->Switches().tiledPages) {
        m_tilesAcross = int16_t(
            std::max<int>(m_tilesAcross, sheets(m_zoomedPaper.GetPrintableWidth(), sheetWidth)));
        m_tilesDown = int16_t(
            std::max<int>(m_tilesDown, sheets(m_zoomedPaper.GetPrintableHeight(), sheetHeight)));
    }
}

void CZinDoc::UpdatePages(bool rearrange)
{
    for (int16_t p = 0; p < m_score->GetPageCount(); ++p)
        UpdatePage(p);
    if (rearrange)
        ArrangePanes();
}

bool CZinDoc::ArrangePanes()
{
    if (m_view)
        m_view->LayoutPanes();
    return true;
}

void CZinDoc::AttachPagePane()
{
    if (!m_view)
        return;
    // In single page view the first pane serves whichever page the cursor is on. In the other
    // views the pane belonging to that page is looked up, and m_pagePane becomes null if there is
    // none.
    IPagePane* pane =
        IsSinglePageView() ? m_view->GetPagePane(0) : m_view->FindPagePane(m_cursor.pageIndex);
    m_pagePane = pane;
    if (pane)
        pane->SetPageIndex(m_cursor.pageIndex);
}

void CZinDoc::SetView(IScoreView* view)
{
    m_view = view;
    // Cleared here because AttachPagePane returns early when view is null, which would leave a
    // pane of the former view in use.
    m_pagePane = nullptr;
    AttachPagePane();
}

IPagePane* CZinDoc::GetPageWnd(int16_t page) const
{
    if (!m_view)
        return nullptr;
    IPagePane* pane = m_view->FindPagePane(page);
    return pane && pane->IsOnScreen() ? pane : nullptr;
}

void CZinDoc::RestoreWindowPlacement()
{
    if (!m_view)
        return;
    RECT rect = m_windowRect;
    // An empty rectangle means that no placement is kept. The window then keeps its left edge,
    // moves to the top and is sized for one zoomed page, its frame and some room.
    if (IsRectEmpty(rect)) {
        rect = m_view->GetWindowRect();
        const SIZE extra = m_view->GetFrameExtra();
        rect.bottom -= rect.top;
        rect.top = 0;
        rect.right = rect.left + m_zoomedPaper.GetWidth() + extra.cx + kWindowRoom;
        rect.bottom = rect.top + m_zoomedPaper.GetHeight() + extra.cy + kWindowRoom;
    }
    m_view->SetPlacement(m_windowMaximized, rect);
}

// ---- redrawing --------------------------------------------------------------------------------

void CZinDoc::AddDirtyRect(int16_t page, const RECT& rect)
{
    IDocumentShell& shell = GetDocumentShell();
    // Nothing is painted here: the shell collects the rectangle, with the task's updates if a task
    // is running with direct redraw, otherwise with the selection's.
    if (m_currentTask && m_directRedraw)
        shell.AddTaskUpdateRect(*this, rect, page);
    else
        shell.AddSelectionUpdateRect(*this, rect, page);
}

void CZinDoc::RedrawDirtyRects(const TDirtyRect* entries, int count)
{
    if (!m_view || !entries || count <= 0)
        return;
    const int margin = Zoom(kRedrawMargin);
    auto paint = [margin](IPagePane& pane) {
        RECT& pending = pane.PendingRect();
        if (IsRectEmpty(pending))
            return;
        // The margin is added to a copy, and the pending rectangle is emptied after painting so
        // that the next call starts afresh.
        RECT area = pending;
        Inflate(area, margin);
        pane.Paint(area);
        pending = RECT{};
    };
    if (IsSinglePageView()) {
        if (!m_pagePane)
            return;
        for (int i = 0; i < count; ++i)
            if (entries[i].page == m_cursor.pageIndex)
                UniteRect(m_pagePane->PendingRect(), entries[i].rect);
        paint(*m_pagePane);
        return;
    }
    // The rectangles are first gathered per pane, so a pane with several entries is painted once.
    // The loop below runs over the range of panes touched, and paint skips those between with
    // nothing pending; -1 means that no pane was touched.
    int lowest = -1;
    int highest = -1;
    for (int i = 0; i < count; ++i) {
        IPagePane* pane = m_view->GetVisiblePagePane(entries[i].page);
        if (!pane)
            continue;
        UniteRect(pane->PendingRect(), entries[i].rect);
        const int index = m_view->GetPaneIndex(*pane);
        lowest = lowest < 0 ? index : std::min(lowest, index);
        highest = std::max(highest, index);
    }
    for (int index = lowest; lowest >= 0 && index <= highest; ++index)
        if (IPagePane* pane = m_view->GetPagePane(index))
            paint(*pane);
}

void CZinDoc::RedrawPages()
{
    if (!m_view)
        return;
    if (IsSinglePageView()) {
        if (m_pagePane)
            m_pagePane->Redraw();
        return;
    }
    // Pages off screen before the current one are passed over, and the first one after it ends the
    // search. With page 3 current and 2 to 4 on screen, pages 0 and 1 are skipped and page 5 stops
    // the loop.
    const int current = m_pagePane ? m_pagePane->GetPageIndex() : 0;
    for (int16_t p = 0; p < m_score->GetPageCount(); ++p) {
        IPagePane* pane = m_view->FindPagePane(p);
        if (pane && pane->IsOnScreen())
            pane->Redraw();
        else if (p > current)
            break;
    }
}

void CZinDoc::ShowVerticalHandles(bool on, int which)
{
    // The order of the flags gives which its meaning: 0 for chords, 1 for slashes, 2 for lyrics.
    // The flag is set even when there is no view to repaint.
    uint8_t* flags[] = {&m_cursor.chordHandles, &m_cursor.slashHandles, &m_cursor.lyricHandles};
    if (which < 0 || which > 2)
        return;
    *flags[which] = on ? 1 : 0;
    if (!m_view)
        return;
    // Paired with EndDrawing at the end, so no return may be added in between.
    PushDrawingState();
    for (int16_t p = 0; p < m_score->GetPageCount(); ++p) {
        IPagePane* pane = GetPageWnd(p);
        if (!pane)
            continue;
        CPage& page = *m_score->GetPage(p);
        const RECT margin = page.GetMarginRect();
        // Just the strip holding the handles is repainted. With the margin at 50 and staves
        // starting at 50 and 70, it runs from 42 to 70.
        int left = margin.left;
        int right = margin.left;
        for (int n = 0; n < page.GetLineCount(); ++n) {
            const CLine* line = page.GetLine(n);
            for (int16_t s = 0; line && s < line->GetStaffCount(); ++s) {
                const int staffLeft = line->GetStaff(s)->GetLeft();
                left = std::min(left, staffLeft - kHandleReach);
                right = std::max(right, staffLeft);
            }
        }
        pane->Paint(RECT{left, margin.top, right, margin.bottom});
    }
    EndDrawing();
}

// ---- scrolling --------------------------------------------------------------------------------

bool CZinDoc::ShowBar(int bar, bool redraw)
{
    // Read before SetCurrentBar, which can move the cursor to another page. The method returns
    // true when it has scrolled or changed the page shown, and false when the caller must do any
    // repainting itself.
    const int16_t before = m_cursor.pageIndex;
    SetCurrentBar(bar, true);
    if (!m_view || !m_cursor.bar)
        return false;

    const RECT client = m_view->GetClientRect();
    const int clientWidth = client.right - client.left;
    const int clientHeight = client.bottom - client.top;
    const bool playing = GetDocumentShell().IsPlaying(*m_score);
    // During playback the first bar of a line is aimed at the page's left edge, and the horizontal
    // scroll is then left as it is apart from the limits at the end.
    const bool systemStart = playing && m_cursor.bar->IsFirstInLine();

    // The cursor's point in the coordinates of the area the view scrolls over.
    auto cursorPoint = [&]() {
        POINT point{};
        point.x = systemStart ? 0 : m_cursor.bar->PosToX(m_cursor.position);
        point.y = m_cursor.staff ? m_cursor.staff->StepToY(kCursorStep) : 0;
        if (IsHorizontalPages())
            point.x += m_cursor.pageIndex * (m_zoomedPaper.GetWidth() + kPaneGap);
        else if (IsVerticalPages())
            point.y += m_cursor.pageIndex * (m_zoomedPaper.GetHeight() + kPaneGap);
        return point;
    };
    auto visibleArea = [&]() {
        const POINT scroll = m_view->GetScrollPosition();
        return RECT{scroll.x, scroll.y, scroll.x + clientWidth, scroll.y + clientHeight};
    };

    if (IsMultiPageView()) {
        m_pagePane = m_view->FindPagePane(m_cursor.pageIndex);
        if (m_pagePane) {
            const RECT pane = m_pagePane->GetRectInView();
            const bool vertical = IsVerticalPages();
            const int clientSize = vertical ? clientHeight : clientWidth;
            const int paneSize = vertical ? pane.bottom - pane.top : pane.right - pane.left;
            const bool inside = pane.left >= client.left && pane.right <= client.right &&
                                pane.top >= client.top && pane.bottom <= client.bottom;
            // A page that fits the window but is partly out of sight is brought in whole through
            // SetCurrentPage. A larger page falls through to the test of the cursor's point.
            if (clientSize > paneSize + kWindowRoom && !inside) {
                SetCurrentPage(m_cursor.pageIndex);
                return true;
            }
        }
        const POINT point = cursorPoint();
        if (Contains(visibleArea(), point.x, point.y))
            return false;
    }

    bool switched = false;
    const int panePage = m_pagePane ? m_pagePane->GetPageIndex() : -1;
    if (m_cursor.pageIndex != before || m_cursor.pageIndex != panePage) {
        if (IsSinglePageView()) {
            if (m_pagePane)
                m_pagePane->SetPageIndex(m_cursor.pageIndex);
            switched = true;
        } else {
            m_pagePane = m_view->FindPagePane(m_cursor.pageIndex);
        }
    }

    const POINT point = cursorPoint();
    const RECT visible = visibleArea();
    if (Contains(visible, point.x, point.y)) {
        // The point is in view, but in single page view the pane may just have been given another
        // page, which still has to be drawn.
        if (switched) {
            if (redraw) {
                m_view->Invalidate();
                m_view->UpdateNow();
            } else {
                RedrawPages();
            }
        }
        return switched;
    }

    // Four staff heights, left free before the point when scrolling back, so that it does not land
    // right on the edge.
    const int reach =
        m_cursor.staff ? 4 * (m_cursor.staff->GetBottom() - m_cursor.staff->GetTop()) : 0;
    const POINT origin = m_view->GetMinimumPosition();
    POINT scroll = m_view->GetScrollPosition();
    if (!systemStart) {
        // With a window 800 wide, a point at 500 left of the view scrolls to the start, and one at
        // 1500 to 1500 less reach. A point at 1500 right of the view is centred, at 1100.
        if (point.x <= visible.left)
            scroll.x = point.x < clientWidth ? origin.x : point.x - reach;
        else if (point.x >= visible.right)
            scroll.x = point.x - clientWidth / 2;
    }
    const SIZE total = GetTotalSize();
    if (point.y <= visible.top) {
        scroll.y = point.y < clientHeight ? origin.y : point.y - reach;
    } else if (point.y >= visible.bottom) {
        // During playback the staff is put near the top, leaving the room below it for the music
        // that follows; otherwise it is centred.
        scroll.y = playing ? std::min<LONG>(point.y - reach, total.cy - clientHeight)
                           : point.y - clientHeight / 2;
    }
    // The lower limit is applied last so that it wins when everything fits: a total of 500 in a
    // window of 800 gives at most -300, which is raised to the origin.
    scroll.x = std::max<LONG>(std::min<LONG>(scroll.x, total.cx - clientWidth), origin.x);
    scroll.y = std::max<LONG>(std::min<LONG>(scroll.y, total.cy - clientHeight), origin.y);
    if (switched || redraw)
        m_view->Invalidate();
    m_view->ScrollToPosition(scroll);
    m_view->UpdateNow();
    return true;
}
